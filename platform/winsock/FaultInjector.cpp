/*
 * Turns a settings string into random faults on outgoing datagrams. FromEnvironment parses the
 * text and builds an injector only if some fault has a chance above 0; SendTo then draws the
 * faults and passes what survives to PosixSendTo. The random state and the map of held datagrams,
 * at most one per descriptor, are shared by all sockets of an injector and guarded by m_lock.
 * Release must run before a descriptor closes, or its held datagram could later go out on a new
 * socket that got the same number.
 */
#include "winsock/FaultInjector.h"
#include "winsock/PosixSockets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kSetting = "VNH_NET_FAULTS";

// A chance is a decimal number from 0 to 1, nothing after it.
bool ParseChance(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = strtod(text.c_str(), &end);
    // errno catches numbers outside double's range and *end catches trailing text such as "0.5x";
    // the negated range test also rejects NaN, which fails both comparisons.
    if (errno != 0 || *end != '\0' || !(value >= 0.0 && value <= 1.0))
        return false;
    out = value;
    return true;
}

// A seed is a decimal whole number.
bool ParseSeed(const std::string& text, uint64_t& out)
{
    // strtoull would accept a sign and turn "-1" into 18446744073709551615, so the first character
    // must be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = value;
    return true;
}

// splitmix64: one 64-bit multiply-xorshift step per number, and any seed, 0 included, gives a full sequence.
uint64_t NextRandom(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}

FaultSettings FaultSettings::Parse(const std::string& text, std::vector<std::string>& complaints)
{
    FaultSettings settings;
    size_t start = 0;
    // An end at text.size() moves start one past it, which ends the loop; empty items, as in
    // "drop:0.1,,seed:7", are skipped without complaint.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        const size_t colon = item.find(':');
        // Without a colon, substr(0, npos) is the whole item and the value is empty, which both
        // parsers refuse, so "drop" alone draws a complaint.
        const std::string key = item.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : item.substr(colon + 1);
        bool taken = false;
        if (key == "drop")
            taken = ParseChance(value, settings.drop);
        else if (key == "dup")
            taken = ParseChance(value, settings.duplicate);
        else if (key == "reorder")
            taken = ParseChance(value, settings.reorder);
        else if (key == "seed")
            taken = ParseSeed(value, settings.seed);
        if (!taken)
            complaints.push_back(std::string(kSetting) + ": ignored \"" + item + "\"");
    }
    return settings;
}

FaultInjector::FaultInjector(const FaultSettings& settings) : m_settings(settings), m_state(settings.seed)
{
}

std::unique_ptr<FaultInjector> FaultInjector::FromEnvironment()
{
    const char* text = std::getenv(kSetting);
    if (!text)
        return nullptr;
    std::vector<std::string> complaints;
    const FaultSettings settings = FaultSettings::Parse(text, complaints);
    for (const std::string& line : complaints)
        fprintf(stderr, "%s\n", line.c_str());
    if (!settings.Any())
        return nullptr;
    return std::make_unique<FaultInjector>(settings);
}

// Advances m_state, so the caller must hold m_lock.
bool FaultInjector::Chance(double chance)
{
    // The top 53 bits make a double in [0, 1); a chance of 0 never happens and 1 always does.
    const double draw = double(NextRandom(m_state) >> 11) * (1.0 / 9007199254740992.0);
    return draw < chance;
}

void FaultInjector::Deliver(int fd, const void* data, size_t length, uint32_t address, uint16_t port)
{
    // An extra copy's fate is not the caller's: its own result stands.
    int ignored = 0;
    PosixSendTo(fd, data, length, address, port, &ignored);
}

int FaultInjector::SendTo(int fd, const void* data, size_t length, uint32_t address, uint16_t port, int* error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Every datagram draws all three, so that the sequence of faults depends on the seed and the datagram
    // count alone.
    const bool drop = Chance(m_settings.drop);
    const bool duplicate = Chance(m_settings.duplicate);
    const bool reorder = Chance(m_settings.reorder);

    Datagram earlier;
    auto held = m_held.find(fd);
    const bool hadHeld = held != m_held.end();
    if (hadHeld) {
        earlier = std::move(held->second);
        m_held.erase(held);
    }
    int result = int(length);
    // Only one datagram per descriptor can wait. With A held and B sent next, the wire carries B,
    // then A; B goes straight out even if it drew reorder. The bytes are copied because the caller
    // may reuse its buffer once this returns.
    if (!drop && reorder && !hadHeld) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_held[fd] = Datagram { std::vector<uint8_t>(bytes, bytes + length), address, port };
    } else if (!drop) {
        result = PosixSendTo(fd, data, length, address, port, error);
        if (duplicate && result >= 0)
            Deliver(fd, data, length, address, port);
    }
    // Runs even when the current datagram was dropped or failed to send, so a held one waits for
    // just one further call.
    if (hadHeld)
        Deliver(fd, earlier.bytes.data(), earlier.bytes.size(), earlier.address, earlier.port);
    return result;
}

void FaultInjector::Release(int fd)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto held = m_held.find(fd);
    if (held == m_held.end())
        return;
    const Datagram& datagram = held->second;
    Deliver(fd, datagram.bytes.data(), datagram.bytes.size(), datagram.address, datagram.port);
    m_held.erase(held);
}
