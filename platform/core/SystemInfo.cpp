#include "platform/core/SystemInfo.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/AsciiText.h"
#include "platform/core/Guid.h"

namespace engine {
namespace {

struct Settings {
    std::optional<std::string> uniqueId, model, os, graphics, region, timeZone, machine;
    std::optional<OperatingSystemFamily> family;
    std::optional<DeviceType> type;
    std::optional<int> memory;
    std::optional<SystemLanguage> language;
};

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

Settings& Current() {
    static Settings settings;
    return settings;
}

template <class T, class Read>
T Get(std::optional<T> Settings::*field, Read read) {
    {
        std::lock_guard lock(Mutex());
        if (const auto& value = Current().*field) return *value;
    }
    return read();
}

template <class T>
void Set(std::optional<T> Settings::*field, T value) {
    std::lock_guard lock(Mutex());
    Current().*field = std::move(value);
}

std::string LocaleText() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

// "de_AT.UTF-8" -> language "de", region "AT".
std::pair<std::string, std::string> LocaleParts() {
    std::string text = LocaleText();
    if (const auto cut = text.find_first_of(".@"); cut != std::string::npos) text.resize(cut);
    const auto underscore = text.find('_');
    std::string language = text.substr(0, underscore);
    std::string region = underscore == std::string::npos ? std::string() : text.substr(underscore + 1);
    return {ToLowerAscii(std::move(language)), ToUpperAscii(std::move(region))};
}

SystemLanguage LanguageFromLocale() {
    const auto [code, region] = LocaleParts();
    static constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
        {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
        {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
        {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
        {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"hu", SystemLanguage::Hungarian},
        {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian}, {"no", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
        {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
        {"vi", SystemLanguage::Vietnamese},
    };
    if (code == "zh") return region == "TW" || region == "HK" || region == "MO" ? SystemLanguage::ChineseTraditional
                                                                                 : SystemLanguage::ChineseSimplified;
    if (code.empty() || code == "c" || code == "posix") return SystemLanguage::English;
    for (const auto& [name, language] : kCodes)
        if (name == code) return language;
    return SystemLanguage::Unknown;
}

std::string ReadTimeZone() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? std::string(tz + 1) : std::string(tz);
    std::ifstream file("/etc/timezone");
    std::string name;
    if (file && std::getline(file, name) && !name.empty()) return name;
    std::error_code ec;
    const std::string link = std::filesystem::read_symlink("/etc/localtime", ec).string();
    if (!ec) {
        if (const auto at = link.find("zoneinfo/"); at != std::string::npos) return link.substr(at + 9);
    }
    return "UTC";
}

std::string ReadOrMakeInstallId() {
    const auto path = std::filesystem::path(Application::persistentDataPath()) / "device_unique_id";
    {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
            return id;
    }
    std::string id = Guid::NewGuid();
    std::erase(id, '-');
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    return id;
}

utsname Uname() {
    utsname info{};
    ::uname(&info);
    return info;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    std::lock_guard lock(Mutex());
    auto& id = Current().uniqueId;
    if (!id) id = ReadOrMakeInstallId();  // made once per run, then kept
    return *id;
}
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { Set(&Settings::uniqueId, std::move(id)); }

std::string SystemInfo::deviceModel() {
    return Get(&Settings::model, [] { return std::string("Headless ") + Uname().machine; });
}
void SystemInfo::SetDeviceModel(std::string model) { Set(&Settings::model, std::move(model)); }

std::string SystemInfo::operatingSystem() {
    return Get(&Settings::os, [] {
        const utsname info = Uname();
        return std::string(info.sysname) + " " + info.release + " " + info.machine;
    });
}
void SystemInfo::SetOperatingSystem(std::string text) { Set(&Settings::os, std::move(text)); }

OperatingSystemFamily SystemInfo::operatingSystemFamily() {
    return Get(&Settings::family, [] { return OperatingSystemFamily::Linux; });
}
void SystemInfo::SetOperatingSystemFamily(OperatingSystemFamily family) { Set(&Settings::family, family); }

DeviceType SystemInfo::deviceType() {
    return Get(&Settings::type, [] { return DeviceType::Desktop; });
}
void SystemInfo::SetDeviceType(DeviceType type) { Set(&Settings::type, type); }

std::string SystemInfo::graphicsDeviceName() {
    return Get(&Settings::graphics, [] { return std::string("Null Device"); });
}
void SystemInfo::SetGraphicsDeviceName(std::string name) { Set(&Settings::graphics, std::move(name)); }

int SystemInfo::systemMemorySize() {
    return Get(&Settings::memory, [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
        return pages > 0 && pageSize > 0 ? static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024)) : 0;
    });
}
void SystemInfo::SetSystemMemorySize(int megabytes) { Set(&Settings::memory, megabytes); }

SystemLanguage SystemInfo::systemLanguage() { return Get(&Settings::language, LanguageFromLocale); }
void SystemInfo::SetSystemLanguage(SystemLanguage language) { Set(&Settings::language, language); }

std::string SystemInfo::regionCode() {
    return Get(&Settings::region, [] {
        const std::string region = LocaleParts().second;
        return region.size() == 2 ? region : std::string("US");
    });
}
void SystemInfo::SetRegionCode(std::string code) { Set(&Settings::region, std::move(code)); }

std::string SystemInfo::timeZoneName() { return Get(&Settings::timeZone, ReadTimeZone); }
void SystemInfo::SetTimeZoneName(std::string name) { Set(&Settings::timeZone, std::move(name)); }

std::string SystemInfo::machineName() {
    return Get(&Settings::machine, [] {
        std::array<char, 256> name{};
        return ::gethostname(name.data(), name.size() - 1) == 0 ? std::string(name.data()) : std::string("localhost");
    });
}
void SystemInfo::SetMachineName(std::string name) { Set(&Settings::machine, std::move(name)); }

const char* SystemInfo::Name(OperatingSystemFamily family) {
    switch (family) {
        case OperatingSystemFamily::Other: return "Other";
        case OperatingSystemFamily::MacOSX: return "MacOSX";
        case OperatingSystemFamily::Windows: return "Windows";
        case OperatingSystemFamily::Linux: return "Linux";
    }
    return "Other";
}

const char* SystemInfo::Name(DeviceType type) {
    switch (type) {
        case DeviceType::Unknown: return "Unknown";
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
    }
    return "Unknown";
}

const char* SystemInfo::Name(SystemLanguage language) {
    static constexpr const char* kNames[] = {
        "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
        "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
        "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
        "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
        "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown",
    };
    const auto index = static_cast<std::size_t>(language);
    return index < std::size(kNames) ? kNames[index] : "Unknown";
}

void SystemInfo::Reset() {
    std::lock_guard lock(Mutex());
    Current() = Settings{};
}

}  // namespace engine
