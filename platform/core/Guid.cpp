#include "platform/core/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace engine {

void Guid::RandomBytes(std::span<std::byte> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("The system's random generator failed");
        }
        done += static_cast<std::size_t>(got);
    }
}

std::string Guid::NewGuid() {
    std::byte bytes[16];
    RandomBytes(bytes);
    bytes[6] = (bytes[6] & std::byte{0x0f}) | std::byte{0x40};  // version 4
    bytes[8] = (bytes[8] & std::byte{0x3f}) | std::byte{0x80};  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        const auto b = std::to_integer<unsigned>(bytes[i]);
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0xf]);
    }
    return text;
}

}  // namespace engine
