#pragma once

#include <string>
#include <string_view>

namespace Project {

// Where the asset-bundle service's content lives.
class AssetBundleUtility {
public:
    static constexpr std::string_view kTypeFullName = "Project.AssetBundleUtility";
    // The runtime property catalogs name in their "base" to reach RuntimePath.
    static constexpr const char* RuntimePathProperty = "Project.AssetBundleUtility.RuntimePath";

    // Base address of the content server; empty until set.
    static inline std::string RuntimePath;
};

}  // namespace Project
