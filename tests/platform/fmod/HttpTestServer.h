#pragma once
// A one-thread HTTP server on 127.0.0.1 for the radio tests: it answers every connection with a status line,
// headers and the given body, then closes, stalls (holds the connection open without sending) or drops it
// halfway. It sends the body as fast as the connection takes it, or paced at a number of bytes a second, as a
// station sends its stream at the speed it plays, and then may stop for a while halfway, as a station's
// network may. It counts the connections it accepted.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class HttpTestServer
{
public:
    enum Ending { kClose, kStall, kDropHalfway };

    // A bytesPerSecond of 0 sends without pacing; a paced body stops for stallSeconds halfway.
    HttpTestServer(const std::string& statusLine, std::string body, Ending ending, double bytesPerSecond = 0.0,
                   double stallSeconds = 0.0)
        : m_status(statusLine), m_body(std::move(body)), m_ending(ending), m_bytesPerSecond(bytesPerSecond),
          m_stallSeconds(stallSeconds)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 8);
        m_thread = std::thread([this] { Serve(); });
    }

    ~HttpTestServer()
    {
        // The thread must see the flag and finish before the listener it polls is closed.
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }

    // The server's address with path.
    std::string Url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    int Connections() const { return m_connections; }

private:
    bool WaitReadable(int socket) const
    {
        pollfd entry = { socket, POLLIN, 0 };
        // Polling in steps of 20 ms lets the loop notice the stop flag without a connection.
        while (!m_stop)
            if (poll(&entry, 1, 20) > 0)
                return true;
        return false;
    }

    // Sends the first length bytes of the body; paced, each byte no sooner than its time since the start.
    void SendBody(int client, size_t length) const
    {
        const auto start = std::chrono::steady_clock::now();
        for (size_t sent = 0; sent < length && !m_stop;) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const size_t due = m_bytesPerSecond > 0.0 ? std::min(length, DueBytes(elapsed)) : length;
            if (due <= sent) {
                std::this_thread::sleep_for(kPaceStep);
                continue;
            }
            ssize_t n = send(client, m_body.data() + sent, due - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
    }

    // The paced bytes due seconds after the start: the stall holds them at half of the body.
    size_t DueBytes(double seconds) const
    {
        const double half = double(m_body.size() / 2), halfway = half / m_bytesPerSecond;
        if (seconds < halfway)
            return size_t(seconds * m_bytesPerSecond);
        return size_t(half + std::max(0.0, seconds - halfway - m_stallSeconds) * m_bytesPerSecond);
    }

    void Serve()
    {
        while (WaitReadable(m_listener)) {
            int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++m_connections;
            char request[4096];
            recv(client, request, sizeof request, 0);
            std::string head = m_status + "\r\nContent-Type: audio/mpeg\r\n\r\n";
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            SendBody(client, m_ending == kDropHalfway ? m_body.size() / 2 : m_body.size());
            if (m_ending == kStall)
                while (!m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(client);
        }
    }

    static constexpr std::chrono::milliseconds kPaceStep{5};

    std::string m_status;
    std::string m_body;
    Ending m_ending;
    double m_bytesPerSecond;
    double m_stallSeconds;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
