#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class OperatingSystemFamily { Other, MacOSX, Windows, Linux };

enum class DeviceType { Unknown, Handheld, Console, Desktop };

// The engine's languages, in its order.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown,
};

// What the device reports about itself. Every value is read from this machine on first use
// and can be replaced by a setting (tests, or a host that plays a given device); Reset
// drops the settings.
class SystemInfo {
public:
    // A stable id of this installation: 32 lower-case hexadecimal digits, made once from the
    // system's random generator and kept in the persistent data folder.
    [[nodiscard]] static std::string deviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    [[nodiscard]] static std::string deviceModel();
    static void SetDeviceModel(std::string model);
    // The full operating-system text, such as "Linux 6.1.0 x86_64".
    [[nodiscard]] static std::string operatingSystem();
    static void SetOperatingSystem(std::string text);
    [[nodiscard]] static OperatingSystemFamily operatingSystemFamily();
    static void SetOperatingSystemFamily(OperatingSystemFamily family);
    [[nodiscard]] static DeviceType deviceType();
    static void SetDeviceType(DeviceType type);
    [[nodiscard]] static std::string graphicsDeviceName();
    static void SetGraphicsDeviceName(std::string name);
    // Installed memory in megabytes.
    [[nodiscard]] static int systemMemorySize();
    static void SetSystemMemorySize(int megabytes);
    // From the locale of the environment (LC_ALL, LC_MESSAGES, LANG).
    [[nodiscard]] static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    // The two-letter ISO 3166 code of the device's region ("US" when the locale names none).
    [[nodiscard]] static std::string regionCode();
    static void SetRegionCode(std::string code);
    // The local time zone's name ("Europe/Berlin"; "UTC" when the system names none).
    [[nodiscard]] static std::string timeZoneName();
    static void SetTimeZoneName(std::string name);
    // The computer's network name.
    [[nodiscard]] static std::string machineName();
    static void SetMachineName(std::string name);

    [[nodiscard]] static const char* Name(OperatingSystemFamily family);
    [[nodiscard]] static const char* Name(DeviceType type);
    [[nodiscard]] static const char* Name(SystemLanguage language);

    static void Reset();
};

}  // namespace engine
