#pragma once
// A network game of one host and its clients on loopback, each machine a process of the driver
// (vnh_net_driver) in a folder of its own under the working folder: the run folder's archive and Assets
// reached through links, its own "Recorded Games", its own host name. Gathers what each machine wrote, and
// plays a machine's recording back on one more machine of the same kind.

#include "core/Types.h"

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
        int exitCode = -1;                  // the driver's, or -1 when it was killed or never ran
        u32 playerId = 0;                   // the player it was given, as it reported
        std::map<u32, std::string> digests; // turn -> world hash
        std::map<u32, double> turnSeconds;  // turn -> seconds on the monotonic clock
        std::map<u32, u64> turnFrames;      // turn -> frames the machine had run by then
        std::string state;                  // the players' figures at the last turn
        std::string recording;              // the recorded game, whole
        int recordings = 0;                 // recorded games in its folder
        std::string output;                 // what the driver printed
        std::string log;                    // its LOG.html
    };

    // The game's machines: the host first, then the clients, which join in the order they start.
    NetGameRun(u32 clients, u32 turns, u16 firstPort) : m_turns(turns), m_firstPort(firstPort), m_machines(clients + 1)
    {
    }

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
        for (size_t i = 0; i < m_machines.size(); ++i)
            pids.push_back(Start(i));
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

    // Plays the recording back as a single-player game on a machine of its own, up to the game's last turn;
    // waits up to the seconds given. The machine's digests are those of the playback.
    Machine PlayBack(const std::string& recording, double seconds)
    {
        const size_t index = m_machines.size();
        MakeFolder(Folder(index));
        std::ofstream(Folder(index) / "Assets" / "Recorded Games" / kPlaybackName, std::ios::binary) << recording;
        Machine watcher;
        watcher.exitCode = Wait(Start(index, { "--replay", kPlaybackName }, {}), Now() + seconds);
        Read(index, watcher);
        return watcher;
    }

    // The recording without its last line, "FinalGameTurn: N", which says when that machine left.
    static std::string CommandLines(const std::string& recording)
    {
        const size_t last = recording.rfind("FinalGameTurn:");
        return last == std::string::npos ? recording : recording.substr(0, last);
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
        std::filesystem::create_symlink(run / "vnh.dll", folder / "vnh.dll");
        for (const auto& entry : std::filesystem::directory_iterator(run / "Assets"))
            if (entry.path().filename() != "Recorded Games")
                std::filesystem::create_symlink(entry.path(), folder / "Assets" / entry.path().filename());
    }

    // A machine of the game: the host first, then the clients.
    pid_t Start(size_t i)
    {
        MakeFolder(Folder(i));
        if (i == 0)
            return Start(i, { "--host", std::to_string(m_machines.size() - 1) }, m_machines[i].commands);
        return Start(i, { "--join", "127.0.0.1" }, m_machines[i].commands);
    }

    // The driver in machine i's folder, playing the side the arguments give with the scripted commands.
    pid_t Start(size_t i, const std::vector<std::string>& side, const std::vector<std::string>& commands)
    {
        const std::filesystem::path folder = Folder(i);
        std::vector<std::string> args = { VNH_BUILD_DIR "/tests/vnh_net_driver" };
        args.insert(args.end(), side.begin(), side.end());
        args.insert(args.end(), { "--turns", std::to_string(m_turns), "--ports", std::to_string(m_firstPort),
                                  "--digest", "digest.txt", "--state", "state.txt", "--timing", "timing.txt" });
        for (const std::string& command : commands)
            args.insert(args.end(), { "--command", command });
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
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Read(size_t i, Machine& m) const
    {
        const std::filesystem::path folder = Folder(i);
        std::ifstream digests(folder / "digest.txt");
        u32 turn = 0;
        for (std::string hash; digests >> turn >> hash;)
            m.digests[turn] = hash;
        std::ifstream timing(folder / "timing.txt");
        for (u64 micros = 0, frames = 0; timing >> turn >> micros >> frames;) {
            m.turnSeconds[turn] = double(micros) * 1e-6;
            m.turnFrames[turn] = frames;
        }
        m.state = Slurp(folder / "state.txt");
        m.output = Slurp(folder / "output.txt");
        const size_t reported = m.output.find(kPlayerReport);
        if (reported != std::string::npos)
            m.playerId = u32(std::strtoul(m.output.c_str() + reported + kPlayerReport.size(), nullptr, 10));
        m.log = Slurp(folder / "LOG.html");
        if (!std::filesystem::is_directory(folder / "Assets" / "Recorded Games"))
            return;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "Assets" / "Recorded Games")) {
            m.recording = Slurp(entry.path());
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
    static inline const std::string kPlayerReport = "driver: player ";
    static inline const std::string kPlaybackName = "played.vnp";

    u32 m_turns;
    u16 m_firstPort;
    std::string m_faults;
    bool m_recordingsBlocked = false;
    std::vector<Machine> m_machines;
};
