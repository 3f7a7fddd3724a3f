#include "platform/module/ModuleSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/module/ModuleLoadError.h"

namespace engine {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey ReadKey(std::string_view pem, bool isPrivate) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) throw ModuleLoadError("cannot read the module signing key");
    Pkey key(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                       : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        throw ModuleLoadError(std::string("the module ") + (isPrivate ? "signing" : "public") +
                              " key is not an Ed25519 key in PEM form");
    return key;
}

}  // namespace

ModuleSignature::Parts ModuleSignature::Split(std::span<const std::uint8_t> signedBytes) {
    if (signedBytes.size() <= kTrailerSize ||
        !std::equal(kMarker.begin(), kMarker.end(), signedBytes.end() - static_cast<std::ptrdiff_t>(kMarker.size()),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        throw ModuleLoadError("the code module is not signed (no signature trailer)");
    const std::size_t imageSize = signedBytes.size() - kTrailerSize;
    return {signedBytes.first(imageSize), signedBytes.subspan(imageSize, kSignatureSize)};
}

bool ModuleSignature::Verify(std::span<const std::uint8_t> image, std::span<const std::uint8_t> signature,
                             std::string_view publicKeyPem) {
    Pkey key = ReadKey(publicKeyPem, false);
    if (signature.size() != kSignatureSize) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), image.data(), image.size()) == 1;
}

std::vector<std::uint8_t> ModuleSignature::Sign(std::span<const std::uint8_t> image, std::string_view privateKeyPem) {
    Pkey key = ReadKey(privateKeyPem, true);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    std::vector<std::uint8_t> out(image.begin(), image.end());
    out.resize(image.size() + kSignatureSize);
    std::size_t length = kSignatureSize;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), out.data() + image.size(), &length, image.data(), image.size()) != 1 ||
        length != kSignatureSize)
        throw ModuleLoadError("signing the code module failed");
    out.insert(out.end(), kMarker.begin(), kMarker.end());
    return out;
}

}  // namespace engine
