// Fuzzes the check of a typed server address: an address it accepts is a short dotted text of digits that
// the socket layer reads.

#include <string>

#include "core/Types.h"

#include "ui/AddressCheck.h"
#include "winsock/WinSock2.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!IsValidIP(text))
        return 0;
    if (text.size() > 15 || text.find_first_not_of("0123456789.") != std::string::npos ||
        inet_addr(text.c_str()) == INADDR_NONE)
        __builtin_trap();
    return 0;
}
