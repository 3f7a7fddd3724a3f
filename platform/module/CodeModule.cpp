#include "platform/module/CodeModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/core/Debug.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/module/ModuleEntry.h"
#include "platform/module/ModuleLoadError.h"
#include "platform/module/ModulePublicKey.h"
#include "platform/module/ModuleSignature.h"

namespace engine {
namespace {

using ModuleEntry = void (*)(TypeRegistry&, const char**);

// Platform functions that only modules call; listing them here links them into every host
// (which exports them to the modules it loads).
[[gnu::used]] const void* const kModuleImports[] = {
    reinterpret_cast<const void*>(&detail::NameType),
    reinterpret_cast<const void*>(&detail::AddField),
    reinterpret_cast<const void*>(&detail::InheritMembers),
    reinterpret_cast<const void*>(&codec::Mismatch),
    reinterpret_cast<const void*>(&codec::Upcast),
    reinterpret_cast<const void*>(&codec::Of),
    reinterpret_cast<const void*>(&codec::Scalar),
    reinterpret_cast<const void*>(&codec::Container),
    reinterpret_cast<const void*>(&ObjectToValue),
    reinterpret_cast<const void*>(&ObjectFromValue),
    reinterpret_cast<const void*>(&Debug::Log),
    reinterpret_cast<const void*>(&Debug::LogWarning),
    reinterpret_cast<const void*>(&Debug::LogError),
};

struct ModuleList {
    std::mutex mutex;
    std::vector<std::shared_ptr<CodeModule>> modules;
};

ModuleList& Modules() {
    // Never destroyed: module code stays mapped until the process ends.
    static ModuleList* list = new ModuleList();
    return *list;
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw ModuleLoadError(std::string("cannot stage the code module: ") + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
}

// Opens the verified image from an anonymous sealed memory file, or from a private temporary
// file (in a new 0700 folder) removed right after loading when memory files are not available.
void* OpenImage(std::span<const std::uint8_t> image) {
    const int memfd = ::memfd_create("bg-code-module", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memfd >= 0) {
        try {
            WriteAll(memfd, image);
        } catch (...) {
            ::close(memfd);
            throw;
        }
        ::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
        // The loader knows objects by path and hands out an earlier module again for a path it
        // has seen, so the descriptor of a loaded module stays open and its number unused.
        const std::string path = "/proc/self/fd/" + std::to_string(memfd);
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) ::close(memfd);
        return handle;
    }

    std::string folder = (std::filesystem::temp_directory_path() / "bg-module-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw ModuleLoadError(std::string("cannot stage the code module: ") + std::strerror(errno));
    const std::string path = folder + "/module.so";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    void* handle = nullptr;
    if (fd >= 0) {
        try {
            WriteAll(fd, image);
        } catch (...) {
            ::close(fd);
            ::unlink(path.c_str());
            ::rmdir(folder.c_str());
            throw;
        }
        ::close(fd);
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ::unlink(path.c_str());
    }
    ::rmdir(folder.c_str());
    return handle;
}

}  // namespace

CodeModule::CodeModule(void* handle, std::string fullName)
    : handle_(handle), fullName_(std::move(fullName)), types_("CodeModule") {}

// The image stays mapped: objects and functions of the module may outlive this record.
CodeModule::~CodeModule() = default;

std::shared_ptr<CodeModule> CodeModule::Load(std::span<const std::uint8_t> signedBytes) {
    // Verify and load one private copy, so the bytes checked are the bytes loaded.
    const std::vector<std::uint8_t> copy(signedBytes.begin(), signedBytes.end());
    const ModuleSignature::Parts parts = ModuleSignature::Split(copy);
    if (!ModuleSignature::Verify(parts.image, parts.signature, ModulePublicKey::Pem()))
        throw ModuleLoadError("the code module's signature does not verify with the build's public key; module refused");

    void* handle = OpenImage(parts.image);
    if (!handle) {
        const char* why = ::dlerror();
        throw ModuleLoadError(std::string("cannot load the code module: ") + (why ? why : "unknown error"));
    }
    auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, BG_MODULE_ENTRY_NAME));
    if (!entry) throw ModuleLoadError("the code module has no entry point " BG_MODULE_ENTRY_NAME);

    std::shared_ptr<CodeModule> module(new CodeModule(handle, {}));
    const char* name = nullptr;
    try {
        entry(module->types_, &name);
    } catch (const std::exception& error) {
        throw ModuleLoadError(std::string("the code module failed to register its types: ") + error.what());
    }
    if (!name || !*name) throw ModuleLoadError("the code module gave no name");
    module->fullName_ = name;

    auto& list = Modules();
    std::lock_guard lock(list.mutex);
    list.modules.push_back(module);
    return module;
}

std::vector<std::shared_ptr<CodeModule>> CodeModule::Loaded() {
    auto& list = Modules();
    std::lock_guard lock(list.mutex);
    return list.modules;
}

std::string CodeModule::simpleName() const {
    return fullName_.substr(0, fullName_.find(','));
}

}  // namespace engine
