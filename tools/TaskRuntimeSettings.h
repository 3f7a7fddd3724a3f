#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The operator scheduler's secrets: the administrative pair of each data set, the chat webhook
// and the notification service. They never live in the repository: they come from a settings
// file private to the user, else from the environment, and are never shown or logged.
struct TaskRuntimeSettings {
    struct Title {
        std::string TitleId;
        std::string DeveloperSecretKey;
    };
    Title internalTitle;
    Title externalTitle;
    // "https://<chat>/api/webhooks/<id>/<token>"; empty: chat notices are dropped.
    std::string webhookUrl;
    // "https://<service>/api/notify" and its bearer token.
    std::string notifyUrl;
    std::string notifyToken;
    // Limit of a chat or notification post; the closing notice waits no longer.
    int noticeTimeoutSeconds = 10;

    // The default file, in the private data folder.
    static constexpr const char* kFileName = "task-runtime.settings.json";

    // {"internal": {"TitleId", "DeveloperSecretKey"}, "external": {...}, "webhookUrl",
    // "notifyUrl", "notifyToken"}; members may be left out. None (logged, without any value)
    // for a missing or unreadable file, or one that other users may read.
    [[nodiscard]] static std::optional<TaskRuntimeSettings> FromFile(const std::filesystem::path& path);
    // BG_TASK_INTERNAL_TITLE_ID, BG_TASK_INTERNAL_SECRET_KEY, BG_TASK_EXTERNAL_TITLE_ID,
    // BG_TASK_EXTERNAL_SECRET_KEY, BG_TASK_WEBHOOK_URL, BG_TASK_NOTIFY_URL, BG_TASK_NOTIFY_TOKEN.
    [[nodiscard]] static TaskRuntimeSettings FromEnvironment();
    // The default file when there is one, else the environment.
    [[nodiscard]] static TaskRuntimeSettings Load();
};
