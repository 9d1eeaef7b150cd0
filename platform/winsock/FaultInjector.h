#pragma once
// Test-only faults on outgoing datagrams: dropped, duplicated, or held back and delivered after the next one
// of the same socket. VNH_NET_FAULTS configures it, e.g. "drop:0.1,dup:0.01,reorder:0.05,seed:7"; any subset
// of the keys, each a chance from 0 to 1 per datagram, and seed for the injector's own random sequence, so a
// run can be repeated. Unset, no injector exists and sends go straight out.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FaultSettings {
    double drop = 0.0;
    double duplicate = 0.0;
    double reorder = 0.0;
    uint64_t seed = 1;

    // True when any fault can happen.
    bool Any() const { return drop > 0.0 || duplicate > 0.0 || reorder > 0.0; }

    // Reads "key:value" items separated by commas. An unknown key or a bad value is left out, and one line
    // per such item goes to complaints.
    static FaultSettings Parse(const std::string& text, std::vector<std::string>& complaints);
};

class FaultInjector
{
public:
    explicit FaultInjector(const FaultSettings& settings);

    // The injector that VNH_NET_FAULTS asks for, with its complaints on stderr; null when it asks for no fault.
    static std::unique_ptr<FaultInjector> FromEnvironment();

    // Sends one datagram as PosixSendTo does, with the faults applied. A dropped or held datagram counts as
    // sent; a datagram held earlier on this descriptor follows the one sent now.
    int SendTo(int fd, const void* data, size_t length, uint32_t address, uint16_t port, int* error);

    // Sends what is still held for the descriptor, before it closes.
    void Release(int fd);

private:
    struct Datagram {
        std::vector<uint8_t> bytes;
        uint32_t address = 0;
        uint16_t port = 0;
    };

    // True with the chance given, from the injector's own sequence.
    bool Chance(double chance);
    static void Deliver(int fd, const void* data, size_t length, uint32_t address, uint16_t port);

    FaultSettings m_settings;
    uint64_t m_state;
    std::map<int, Datagram> m_held;
    std::mutex m_lock;
};
