#include "platform/net/detail/CurlLibrary.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#ifndef BG_CURL_LIBRARY_NAME
#define BG_CURL_LIBRARY_NAME "libcurl.so.4"
#endif

namespace net::detail {
namespace {

struct Loaded {
    CurlLibrary library;
    std::string error;  // empty once every entry point is bound
};

Loaded Load() {
    Loaded out;
    // Never closed: transfers and the global state live until the process ends.
    void* handle = ::dlopen(BG_CURL_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        out.error = std::string("cannot load " BG_CURL_LIBRARY_NAME ": ") + (why ? why : "unknown error");
        return out;
    }
    const auto bind = [&](auto& entry, const char* name) {
        if (!out.error.empty()) return;
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
        if (!entry) out.error = std::string(BG_CURL_LIBRARY_NAME " has no ") + name;
    };
    CurlLibrary& c = out.library;
    bind(c.global_init, "curl_global_init");
    bind(c.global_cleanup, "curl_global_cleanup");
    bind(c.easy_init, "curl_easy_init");
    bind(c.easy_setopt, "curl_easy_setopt");
    bind(c.easy_getinfo, "curl_easy_getinfo");
    bind(c.easy_cleanup, "curl_easy_cleanup");
    bind(c.easy_strerror, "curl_easy_strerror");
    bind(c.multi_init, "curl_multi_init");
    bind(c.multi_setopt, "curl_multi_setopt");
    bind(c.multi_add_handle, "curl_multi_add_handle");
    bind(c.multi_remove_handle, "curl_multi_remove_handle");
    bind(c.multi_perform, "curl_multi_perform");
    bind(c.multi_info_read, "curl_multi_info_read");
    bind(c.multi_poll, "curl_multi_poll");
    bind(c.multi_strerror, "curl_multi_strerror");
    bind(c.multi_cleanup, "curl_multi_cleanup");
    bind(c.slist_append, "curl_slist_append");
    bind(c.slist_free_all, "curl_slist_free_all");
    return out;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string* why) {
    static const Loaded loaded = Load();
    if (loaded.error.empty()) return &loaded.library;
    if (why) *why = loaded.error;
    return nullptr;
}

}  // namespace net::detail
