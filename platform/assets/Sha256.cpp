#include "platform/assets/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

namespace assets {
namespace {

struct DigestContext {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    DigestContext() { EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr); }
    void Update(const void* data, std::size_t size) { EVP_DigestUpdate(context.get(), data, size); }
    std::string FinalHex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context.get(), digest.data(), &length);
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            hex.push_back(kDigits[digest[i] >> 4]);
            hex.push_back(kDigits[digest[i] & 0xf]);
        }
        return hex;
    }
};

}  // namespace

std::string Sha256::Hex(std::string_view bytes) {
    DigestContext digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinalHex();
}

std::optional<std::string> Sha256::HexOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    DigestContext digest;
    std::array<char, 64 * 1024> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        if (in.gcount() > 0) digest.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return digest.FinalHex();
}

bool Sha256::IsHex(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace assets
