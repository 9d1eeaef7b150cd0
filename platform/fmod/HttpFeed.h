#pragma once
// An HTTP (or SHOUTcast "ICY 200 OK") audio stream fetched by libcurl on a worker thread of its own into a
// bounded buffer. Nothing here waits on the network: Pull takes what has arrived, and dropping the feed only
// asks the worker to stop, which it does by itself.

#include "fmod/ByteSource.h"

#include <chrono>
#include <memory>
#include <string>

struct HttpFeedState;

class HttpFeed : public ByteSource
{
public:
    // Starts fetching url at once, giving up when the connection takes more than connectMilliseconds or no byte
    // arrives for stallSeconds.
    HttpFeed(const std::string& url, int connectMilliseconds, int stallSeconds);

    // Asks the worker to stop; it ends on its own.
    ~HttpFeed() override;

    // Takes the bytes that have arrived; kEnd once the transfer is over and everything was taken.
    int Pull(unsigned char* out, int room) override;

    // When the fetch was started.
    std::chrono::steady_clock::time_point StartTime() const { return m_start; }

private:
    std::shared_ptr<HttpFeedState> m_state;
    std::chrono::steady_clock::time_point m_start;
};
