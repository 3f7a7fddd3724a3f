// Build tool: makes the module signing key pair and signs module images.
//   bg_module_sign keygen <private.pem> <public.pem>   (keeps an existing pair)
//   bg_module_sign sign <private.pem> <image> <signed output>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/module/ModuleSignature.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const void* data, std::size_t size, bool secret) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + partial);
        if (secret) ::chmod(partial.c_str(), S_IRUSR | S_IWUSR);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error("cannot write " + partial);
    }
    std::filesystem::rename(partial, path);
}

std::string PemOf(EVP_PKEY* key, bool isPrivate) {
    BIO* bio = BIO_new(BIO_s_mem());
    const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem = ok == 1 && size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    BIO_free(bio);
    if (pem.empty()) throw std::runtime_error("cannot write the key");
    return pem;
}

void KeyGen(const std::string& privatePath, const std::string& publicPath) {
    namespace fs = std::filesystem;
    if (fs::exists(privatePath) && fs::exists(publicPath)) {
        // Keep the pair; mark it fresh for the build.
        fs::last_write_time(privatePath, fs::file_time_type::clock::now());
        fs::last_write_time(publicPath, fs::file_time_type::clock::now());
        return;
    }
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) throw std::runtime_error("cannot generate an Ed25519 key");
    const std::string privatePem = PemOf(key, true);
    const std::string publicPem = PemOf(key, false);
    EVP_PKEY_free(key);
    if (fs::path(privatePath).has_parent_path()) fs::create_directories(fs::path(privatePath).parent_path());
    if (fs::path(publicPath).has_parent_path()) fs::create_directories(fs::path(publicPath).parent_path());
    WriteFile(privatePath, privatePem.data(), privatePem.size(), true);
    WriteFile(publicPath, publicPem.data(), publicPem.size(), false);
}

void Sign(const std::string& privatePath, const std::string& imagePath, const std::string& outputPath) {
    const std::string key = ReadFile(privatePath);
    const std::string image = ReadFile(imagePath);
    const std::vector<std::uint8_t> signedBytes = engine::ModuleSignature::Sign(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()), key);
    if (std::filesystem::path(outputPath).has_parent_path())
        std::filesystem::create_directories(std::filesystem::path(outputPath).parent_path());
    WriteFile(outputPath, signedBytes.data(), signedBytes.size(), false);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 3 && args[0] == "keygen") {
            KeyGen(args[1], args[2]);
            return 0;
        }
        if (args.size() == 4 && args[0] == "sign") {
            Sign(args[1], args[2], args[3]);
            return 0;
        }
        std::cerr << "usage: bg_module_sign keygen <private.pem> <public.pem>\n"
                     "       bg_module_sign sign <private.pem> <image> <signed output>\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "bg_module_sign: " << error.what() << "\n";
        return 1;
    }
}
