/*
 * The constructor listens before it starts the thread, so a client can connect as soon as the
 * object exists. Connections are served one after another, and a stalled one holds up those behind
 * it until the server is destroyed. The test thread and the server thread share two atomics, the
 * stop flag and the counter; the other members are set before the thread starts.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for the radio tests: it answers every connection with a status line,
// headers and the given body, then closes, stalls (holds the connection open without sending) or drops it
// halfway. It counts the connections it accepted.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

class HttpTestServer
{
public:
    enum Ending { kClose, kStall, kDropHalfway };

    HttpTestServer(const std::string& statusLine, std::string body, Ending ending)
        : m_status(statusLine), m_body(std::move(body)), m_ending(ending)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one, and getsockname reads it back for
        // Url.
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

    void Serve()
    {
        while (WaitReadable(m_listener)) {
            int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++m_connections;
            char request[4096];
            // The request is read once and ignored.
            recv(client, request, sizeof request, 0);
            std::string head = m_status + "\r\nContent-Type: audio/mpeg\r\n\r\n";
            // No length is announced, so the client learns of the end from the close. MSG_NOSIGNAL
            // turns a departed client into an error instead of a signal that would kill the test.
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            size_t length = m_ending == kDropHalfway ? m_body.size() / 2 : m_body.size();
            for (size_t sent = 0; sent < length && !m_stop;) {
                ssize_t n = send(client, m_body.data() + sent, length - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            if (m_ending == kStall)
                while (!m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(client);
        }
    }

    std::string m_status;
    std::string m_body;
    Ending m_ending;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
