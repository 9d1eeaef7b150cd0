/*
 * Fetches a network stream on a detached thread and hands its bytes over through a shared, bounded
 * queue. The constructor starts Fetch, libcurl calls Receive with the data that arrives, and Pull
 * takes it from the other end. One mutex guards the queue and both flags: stop goes from the feed
 * to the worker, finished from the worker to the feed. Both sides hold the state by shared_ptr, so
 * whichever ends last frees it.
 */
#include "fmod/HttpFeed.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

// Shared by the feed and its worker, which may outlive the feed.
struct HttpFeedState
{
    std::mutex lock;
    std::condition_variable space;
    std::deque<unsigned char> bytes;
    bool stop = false;
    bool finished = false;
};

namespace {

// About fifteen seconds of a 128 kbit/s station: enough to ride out a slow moment, small enough to bound memory.
const size_t kBufferLimit = 256 * 1024;
const long kMaxRedirects = 5;

// Waits while the buffer is full, so a fast server is read no faster than the stream plays.
size_t Receive(char* data, size_t size, size_t count, void* user)
{
    HttpFeedState* state = static_cast<HttpFeedState*>(user);
    const size_t length = size * count;
    std::unique_lock<std::mutex> hold(state->lock);
    // With 262000 bytes held, a chunk of 1000 waits until Pull has brought the queue down to
    // 261144, since 262144 is the limit.
    state->space.wait(hold, [&] { return state->stop || state->bytes.size() + length <= kBufferLimit; });
    // Returning fewer bytes than were given makes libcurl abort the transfer.
    if (state->stop)
        return 0;
    state->bytes.insert(state->bytes.end(), data, data + length);
    return length;
}

// libcurl also calls this while no data arrives, so a stop is noticed when Receive is not being
// called; a non-zero result aborts the transfer.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    HttpFeedState* state = static_cast<HttpFeedState*>(user);
    std::lock_guard<std::mutex> hold(state->lock);
    return state->stop ? 1 : 0;
}

void Fetch(std::shared_ptr<HttpFeedState> state, std::string url, int connectMilliseconds, int stallSeconds)
{
    CURL* curl = curl_easy_init();
    if (curl) {
        curl_slist* icy = curl_slist_append(nullptr, "ICY 200 OK");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        // Makes libcurl accept a SHOUTcast status line as an ordinary 200 answer. The list must
        // live until the transfer is over, so it is freed last.
        curl_easy_setopt(curl, CURLOPT_HTTP200ALIASES, icy);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectMilliseconds));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(stallSeconds));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, state.get());
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state.get());
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        curl_slist_free_all(icy);
    }
    // Reached on success, failure and a missing curl handle alike, so Pull can report the end in
    // each case.
    std::lock_guard<std::mutex> hold(state->lock);
    state->finished = true;
}

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}

HttpFeed::HttpFeed(const std::string& url, int connectMilliseconds, int stallSeconds)
    : m_state(std::make_shared<HttpFeedState>()), m_start(std::chrono::steady_clock::now())
{
    InitLibrary();
    std::thread(Fetch, m_state, url, connectMilliseconds, stallSeconds).detach();
}

HttpFeed::~HttpFeed()
{
    // The worker may be asleep in Receive on a full queue, so it has to be woken to see the flag.
    std::lock_guard<std::mutex> hold(m_state->lock);
    m_state->stop = true;
    m_state->space.notify_all();
}

int HttpFeed::Pull(unsigned char* out, int room)
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    // An empty queue means the end only once the worker has finished; until then 0 tells the
    // caller to come back later.
    if (m_state->bytes.empty())
        return m_state->finished ? kEnd : 0;
    size_t count = std::min(m_state->bytes.size(), size_t(room));
    std::copy_n(m_state->bytes.begin(), count, out);
    m_state->bytes.erase(m_state->bytes.begin(), m_state->bytes.begin() + count);
    m_state->space.notify_all();
    return int(count);
}
