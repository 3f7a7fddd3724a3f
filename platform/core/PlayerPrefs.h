#pragma once

#include <string>

namespace engine {

// Player preferences: int, float and string values by key in a SQLite file. A key holds one
// value of one kind; reading it as another kind gives the default. Every write is committed at
// once (a crash of the game loses nothing); Save also syncs the file to the disk. Thread-safe.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "playerprefs.sqlite";

    // Uses the file at path (created when missing), closing the current one. A damaged file
    // (no database, or pages that do not check) is kept as "<path>.damaged" with a warning, and a
    // new file takes its place. False (and an error logged) when no file can be opened; values
    // then read as their defaults.
    static bool Open(const std::string& path);
    static void Close();
    // The folder of the default file, normally the persistent data folder (set at start-up).
    // Without it the default file is opened in the working folder.
    static void SetDefaultFolder(const std::string& folder);
    // The file in use, or the one the first access will open.
    static std::string Path();

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

}  // namespace engine
