#pragma once
// A desktop's sound server for one test: a private PulseAudio daemon on its own socket in a folder of the
// test, whose only sink hands what it plays to the test.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Starts a program with the given arguments; returns its process id, or -1. The program ends with the process
// that started it, however that ends.
inline pid_t StartProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Ends a program started by StartProgram and waits for it.
inline void EndProgram(pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
}

class PulseServer
{
public:
    // Starts the daemon in folder and waits a few seconds at most for its socket.
    explicit PulseServer(const std::filesystem::path& folder) : m_socket(folder / "native"), m_sinkPipe(folder / "sink")
    {
        const std::filesystem::path script = folder / "server.pa";
        // The sink writes what it plays into a pipe in real time; the socket comes last, so a daemon that can
        // be reached has its sink already.
        std::ofstream(script) << "load-module module-pipe-sink sink_name=vnh file=" << m_sinkPipe.string()
                              << " format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes\n"
                              << "set-default-sink vnh\n"
                              << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << m_socket.string()
                              << "\n";
        // Its own home and runtime folder keep the daemon off the user's settings and sound server.
        m_pid = StartProgram({ "env", "HOME=" + folder.string(), "XDG_RUNTIME_DIR=" + folder.string(), "pulseaudio",
                               "-n", "-F", script.string(), "--daemonize=no", "--disable-shm=yes",
                               "--exit-idle-time=-1", "--log-target=file:" + (folder / "server.log").string() });
        for (int wait = 0; wait < kStartWaits && !IsUp(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    ~PulseServer()
    {
        StopListening();
        EndProgram(m_pid);
    }

    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // True when the daemon can be started. It is no dependency of the project: on a PipeWire desktop its
    // installation would compete with the desktop's own sound server.
    static bool IsInstalled() { return std::system("command -v pulseaudio >/dev/null 2>&1") == 0; }

    bool IsUp() const { return m_pid > 0 && std::filesystem::exists(m_socket); }

    // The PULSE_SERVER setting that reaches this daemon.
    std::string Address() const { return "unix:" + m_socket.string(); }

    // Starts keeping what the sink plays, 16-bit stereo samples, as they come out of its pipe.
    void StartListening()
    {
        m_listening = true;
        m_listener = std::thread([this] {
            // Opened without waiting, so that a daemon gone already gives an end of file rather than a hang.
            const int pipe = open(m_sinkPipe.c_str(), O_RDONLY | O_NONBLOCK);
            if (pipe < 0)
                return;
            fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) & ~O_NONBLOCK);
            short piece[4096];
            for (ssize_t got; m_listening && (got = read(pipe, piece, sizeof piece)) > 0;)
                m_heard.insert(m_heard.end(), piece, piece + got / ssize_t(sizeof(short)));
            close(pipe);
        });
    }

    // Stops keeping the sink's samples and returns the loudest one heard, in full scale.
    double StopListening()
    {
        m_listening = false;
        if (m_listener.joinable())
            m_listener.join();
        double peak = 0.0;
        for (short sample : m_heard)
            peak = std::max(peak, std::abs(double(sample)) / 32768.0);
        return peak;
    }

    // How many seconds of sound the sink gave.
    double SecondsHeard() const { return double(m_heard.size()) / (2 * kRate); }

private:
    static const int kStartWaits = 100;   // of 50 ms
    static const int kRate = 44100;

    std::filesystem::path m_socket;
    std::filesystem::path m_sinkPipe;
    pid_t m_pid = -1;
    std::atomic<bool> m_listening{false};
    std::thread m_listener;
    std::vector<short> m_heard;
};
