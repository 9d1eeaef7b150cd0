#pragma once
// A network game of one host and its clients on loopback, or a game against the computer, each machine a
// process of the driver (vnh_net_driver) in a folder of its own under the working folder: the run folder's
// archive (or one given) and Assets reached through links, its own "Recorded Games", its own host name.
// Gathers what each machine wrote, and plays recordings back on a machine of their own.

#include "core/Types.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class NetGameRun
{
public:
    // What one machine left behind.
    struct Machine
    {
        std::vector<std::string> commands;  // the driver's --command values
        std::vector<std::string> options;   // more of the driver's options, as they are given
        int exitCode = -1;                  // the driver's; 128 + the signal that ended it; -1 when it was
                                            // killed for taking too long or never ran
        u32 playerId = 0;                   // the player it was given, as it reported
        std::map<u32, std::string> digests; // turn -> world hash
        std::vector<std::map<u32, std::string>> laterDigests; // the same for the second game on
        std::map<u32, double> turnSeconds;  // turn -> seconds on the monotonic clock
        std::map<u32, u64> turnFrames;      // turn -> frames the machine had run by then
        std::string state;                  // the players' figures at the last turn
        std::string recording;              // the recorded game, whole (the last one found)
        int recordings = 0;                 // recorded games in its folder
        std::vector<std::string> allRecordings; // every recorded game, in the order they were written
        std::string output;                 // what the driver printed
        std::string log;                    // its LOG.html
    };

    // The game's machines: the host first, then the clients, which join in the order they start; without
    // clients the one machine plays against the computer.
    NetGameRun(u32 clients, u32 turns, u16 firstPort) : m_turns(turns), m_firstPort(firstPort), m_machines(clients + 1)
    {
    }

    // Every machine reads this archive instead of the run folder's.
    void SetArchive(const std::filesystem::path& archive) { m_archive = archive; }

    Machine& operator[](size_t i) { return m_machines[i]; }
    size_t Size() const { return m_machines.size(); }

    // Every process gets this VNH_NET_FAULTS; none when empty.
    void SetFaults(const std::string& faults) { m_faults = faults; }

    // Every machine finds a file where its "Recorded Games" folder should be, so it can record nothing.
    void BlockRecordings() { m_recordingsBlocked = true; }

    // Starts every machine, waits up to the seconds given for all of them (killing the rest), and reads
    // their files. True when every machine exited with 0.
    bool Play(double seconds)
    {
        std::vector<pid_t> pids;
        for (size_t i = 0; i < m_machines.size(); ++i) {
            MakeFolder(Folder(i));
            pids.push_back(Start(i, SideArgs(i), m_machines[i]));
        }
        bool allPlayed = true;
        const double deadline = Now() + seconds;
        for (size_t i = 0; i < pids.size(); ++i) {
            m_machines[i].exitCode = Wait(pids[i], deadline);
            allPlayed = allPlayed && m_machines[i].exitCode == 0;
        }
        for (size_t i = 0; i < m_machines.size(); ++i)
            Read(i, m_machines[i]);
        return allPlayed;
    }

    // The recording without its last line, "FinalGameTurn: N", which says when that machine left.
    static std::string CommandLines(const std::string& recording)
    {
        const size_t last = recording.rfind(kFinalTurn);
        return last == std::string::npos ? recording : recording.substr(0, last);
    }

    // The turns a playback of the recording runs.
    u32 PlaybackTurns(const std::string& recording) const { return std::min(FinalTurn(recording), m_turns); }

    // The turn of the recording's last line; 0 without one.
    static u32 FinalTurn(const std::string& recording)
    {
        const size_t last = recording.rfind(kFinalTurn);
        return last == std::string::npos ? 0 : u32(std::strtoul(recording.c_str() + last + kFinalTurn.size(), nullptr, 10));
    }

    // Plays the recording back on a machine of its own (a folder holding only that recording) to its last
    // turn, or to the game's turns when it went on longer (a host waiting for its clients to leave), and
    // reads what it left.
    Machine PlayBack(const std::string& recording, double seconds)
    {
        const size_t index = m_machines.size() + m_playbacks++;
        const std::filesystem::path folder = Folder(index);
        MakeFolder(folder);
        std::ofstream(folder / "Assets" / "Recorded Games" / kPlaybackName, std::ios::binary) << recording;
        Machine machine;
        const std::vector<std::string> args = { "--replay", kPlaybackName, "--turns",
                                                std::to_string(PlaybackTurns(recording)) };
        machine.exitCode = Wait(Start(index, args, machine), Now() + seconds);
        Read(index, machine);
        return machine;
    }

private:
    std::filesystem::path Folder(size_t i) const { return std::filesystem::current_path() / ("machine" + std::to_string(i)); }

    // The machine's folder, laid out as the run folder, with "Recorded Games" its own.
    void MakeFolder(const std::filesystem::path& folder) const
    {
        const std::filesystem::path run = VNH_RUN_DIR;
        std::filesystem::create_directories(folder / "Assets");
        if (m_recordingsBlocked)
            std::ofstream(folder / "Assets" / "Recorded Games") << "a file where the folder should be";
        else
            std::filesystem::create_directory(folder / "Assets" / "Recorded Games");
        std::filesystem::create_symlink(m_archive.empty() ? run / "vnh.dll" : m_archive, folder / "vnh.dll");
        for (const auto& entry : std::filesystem::directory_iterator(run / "Assets"))
            if (entry.path().filename() != "Recorded Games")
                std::filesystem::create_symlink(entry.path(), folder / "Assets" / entry.path().filename());
    }

    // Which side the machine plays, and for how long.
    std::vector<std::string> SideArgs(size_t i) const
    {
        std::vector<std::string> args = { "--turns", std::to_string(m_turns) };
        if (m_machines.size() == 1)
            args.push_back("--single");
        else if (i == 0)
            args.insert(args.end(), { "--host", std::to_string(m_machines.size() - 1) });
        else
            args.insert(args.end(), { "--join", "127.0.0.1" });
        return args;
    }

    pid_t Start(size_t i, const std::vector<std::string>& sideArgs, const Machine& machine)
    {
        const std::filesystem::path folder = Folder(i);
        std::vector<std::string> args = { VNH_BUILD_DIR "/tests/vnh_net_driver" };
        args.insert(args.end(), sideArgs.begin(), sideArgs.end());
        args.insert(args.end(), { "--ports", std::to_string(m_firstPort), "--digest", "digest.txt", "--state",
                                  "state.txt", "--timing", "timing.txt" });
        for (const std::string& command : machine.commands)
            args.insert(args.end(), { "--command", command });
        args.insert(args.end(), machine.options.begin(), machine.options.end());
        const std::string hostName = "machine" + std::to_string(i);
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        setenv("VNH_HOSTNAME", hostName.c_str(), 1);
        setenv("VNH_BROADCAST_ADDR", "127.255.255.255", 1);
        setenv("VNH_MESSAGE_BOX", "stderr", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Four software renderers share the cores with the rest of the suite: one thread each.
        setenv("LP_NUM_THREADS", "1", 0);
        // The machines draw offscreen: their windows stay off the display whose focus the window tests watch.
        // Through that driver Mesa's software renderer leaks a little and is unloaded before LeakSanitizer
        // looks, so no suppression can name it: the machines are not leak-checked (the game on a display is).
        unsetenv("DISPLAY");
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0").c_str(), 1);
        if (m_faults.empty())
            unsetenv("VNH_NET_FAULTS");
        else
            setenv("VNH_NET_FAULTS", m_faults.c_str(), 1);
        if (!freopen("output.txt", "w", stdout) || dup2(fileno(stdout), STDERR_FILENO) < 0)
            _exit(127);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    static int Wait(pid_t pid, double deadline)
    {
        if (pid < 0)
            return -1;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            usleep(20000);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }

    static std::map<u32, std::string> ReadDigests(const std::filesystem::path& path)
    {
        std::map<u32, std::string> digests;
        std::ifstream in(path);
        u32 turn = 0;
        for (std::string hash; in >> turn >> hash;)
            digests[turn] = hash;
        return digests;
    }

    void Read(size_t i, Machine& m) const
    {
        const std::filesystem::path folder = Folder(i);
        m.digests = ReadDigests(folder / "digest.txt");
        for (int game = 2; std::filesystem::exists(folder / ("digest" + std::to_string(game) + ".txt")); ++game)
            m.laterDigests.push_back(ReadDigests(folder / ("digest" + std::to_string(game) + ".txt")));
        u32 turn = 0;
        std::ifstream timing(folder / "timing.txt");
        for (u64 micros = 0, frames = 0; timing >> turn >> micros >> frames;) {
            m.turnSeconds[turn] = double(micros) * 1e-6;
            m.turnFrames[turn] = frames;
        }
        m.state = Slurp(folder / "state.txt");
        m.output = Slurp(folder / "output.txt");
        m.log = Slurp(folder / "LOG.html");
        const size_t reported = m.output.find(kPlayerReport);
        if (reported != std::string::npos)
            m.playerId = u32(std::strtoul(m.output.c_str() + reported + kPlayerReport.size(), nullptr, 10));
        if (!std::filesystem::is_directory(folder / "Assets" / "Recorded Games"))
            return;
        std::map<std::filesystem::file_time_type, std::filesystem::path> written;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Assets" / "Recorded Games"))
            written[entry.last_write_time()] = entry.path();
        for (const auto& [time, path] : written) {
            m.recording = Slurp(path);
            m.allRecordings.push_back(m.recording);
            ++m.recordings;
        }
    }

    static std::string Slurp(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static double Now()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    // How the driver names its player once the game has begun.
    static inline const std::string kPlayerReport = "driver: game 1 player ";
    static inline const std::string kFinalTurn = "FinalGameTurn:";
    static inline const std::string kPlaybackName = "played.vnp";

    u32 m_turns;
    u16 m_firstPort;
    std::string m_faults;
    std::filesystem::path m_archive;
    bool m_recordingsBlocked = false;
    std::vector<Machine> m_machines;
    size_t m_playbacks = 0;
};
