#include "platform/assets/AssetBundle.h"

#include <nlohmann/json.hpp>

#include <set>

#include "platform/net/UrlForLog.h"
#include "platform/net/WebRequest.h"

namespace assets {

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string name, std::string_view bytes) {
    const auto document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!document.is_object()) return nullptr;
    const auto format = document.find("bundle");
    const auto list = document.find("assets");
    if (format == document.end() || !format->is_number_integer() || format->get<int>() != kFormat) return nullptr;
    if (list == document.end() || !list->is_array()) return nullptr;
    std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(name)));
    std::set<std::string> seen;
    for (const auto& entry : *list) {
        if (!entry.is_object()) return nullptr;
        const auto assetName = entry.find("name");
        const auto text = entry.find("text");
        if (assetName == entry.end() || !assetName->is_string() || text == entry.end() || !text->is_string()) return nullptr;
        std::string key = assetName->get<std::string>();
        if (key.empty() || !seen.insert(key).second) return nullptr;
        bundle->assets_.push_back(std::make_shared<TextAsset>(std::move(key), text->get<std::string>()));
    }
    return bundle;
}

std::string AssetBundle::Pack(const std::vector<std::pair<std::string, std::string>>& textAssets) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, text] : textAssets) list.push_back({{"name", name}, {"text", text}});
    return nlohmann::json{{"bundle", kFormat}, {"assets", std::move(list)}}.dump();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& asset : assets_) names.push_back(asset->name());
    return names;
}

std::shared_ptr<TextAsset> AssetBundle::LoadTextAsset(std::string_view name) const {
    for (const auto& asset : assets_)
        if (asset->name() == name) return asset;
    return nullptr;
}

void AssetBundle::Unload(bool /*unloadAllLoadedObjects*/) { assets_.clear(); }

engine::Task<AssetBundle::Received> AssetBundle::Receive(std::string url) {
    net::WebRequest request = net::WebRequest::Get(url);
    engine::Task<net::WebResponse> sending = request.SendWebRequest();
    const net::WebResponse response = co_await sending;
    Received received;
    if (!response.succeeded()) {
        received.error = response.error.empty() ? "HTTP/" + std::to_string(response.responseCode) : response.error;
        co_return received;
    }
    const std::string body = response.downloadHandler.text();
    received.bundle = LoadFromMemory(url.substr(url.rfind('/') + 1), body);
    if (!received.bundle) received.error = "The body from " + net::UrlForLog(url) + " is not an asset bundle";
    co_return received;
}

}  // namespace assets
