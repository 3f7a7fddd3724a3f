#pragma once

#include <cstdint>
#include <string>

#include "login/ILoginFlow.h"

namespace Project {

// The content steps of the login flow: choose a content server of the session answer, bring
// the catalogue up to date from it (or reuse the stored one of the last completed start), ask
// how much of the "Patch" content is missing, ask the player first in the review edition,
// download with progress and retries, and remember the server. Main thread only.
class LoginContentUpdate {
public:
    static constexpr std::int32_t maxCDNRetryCount = 3;
    static constexpr std::int32_t maxDownloadRetryCount = 10;
    static constexpr float kRerunDelay = 0.5f;
    static constexpr const char* kPatchLabel = "Patch";
    static constexpr const char* kCdnIndexKey = "cdnindex";

    // Display texts of byte counts: both numbers in the unit chosen from the first.
    struct SizeInfo {
        std::string number1;
        std::string number2;
        std::string unit;
    };

    explicit LoginContentUpdate(ILoginFlow& flow) : flow_(flow) {}

    // The preferred server index ("cdnindex"); drawn (0 or 1) and stored on first use.
    [[nodiscard]] static std::int32_t GetDefaultCDNIndex();
    [[nodiscard]] static SizeInfo convertSizeToInfo(std::int64_t byteSize1, std::int64_t byteSize2);

    // The catalogue step (state CheckResVersion).
    void CheckResVersion();
    void OnCheckVersion();
    void OnCheckVersionFailed(const std::string& errorMessage);
    void onConfirmDownload();
    // One download attempt (state Download).
    void Download();
    void OnDownloadProgress(std::int64_t completed, std::int64_t total);
    void OnDownloadComplete();
    void OnDownloadFailed(const std::string& errorMessage);
    // Draws the progress bar (0 to 1) and its percentage.
    void ShowLoadingProgress(float progress);
    // Ends the content step: remembers the server, then activates the module or loads the entry.
    void startup();

private:
    void UpdateCatalog();
    void SetDetailText(const std::string& text);

    ILoginFlow& flow_;
};

}  // namespace Project
