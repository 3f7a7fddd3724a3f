#include "platform/assets/AudioClip.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetExceptions.h"

namespace assets {

AudioClip::AudioClip(std::string name, float length, int frequency, int channels)
    : engine::Object(std::move(name)), length_(length), frequency_(frequency), channels_(channels) {}

std::shared_ptr<AudioClip> AudioClip::FromJson(std::string name, std::string_view json) {
    const auto document = nlohmann::json::parse(json, nullptr, false);
    const auto bad = [&](const std::string& what) {
        return OperationException("audio clip " + name + ": " + what);
    };
    if (document.is_discarded() || !document.is_object() || !document.contains("length") || !document["length"].is_number())
        throw bad("expected {\"length\": seconds}");
    const double length = document["length"].get<double>();
    if (!std::isfinite(length) || length < 0.0) throw bad("the length must be 0 or more seconds");
    const auto whole = [&](const char* key, int fallback) {
        if (!document.contains(key)) return fallback;
        const auto& v = document[key];
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000000) throw bad(std::string(key) + " must be a positive whole number");
        return static_cast<int>(v.get<int64_t>());
    };
    const int frequency = whole("frequency", 44100);
    const int channels = whole("channels", 2);
    return std::make_shared<AudioClip>(std::move(name), static_cast<float>(length), frequency, channels);
}

}  // namespace assets
