#include "platform/assets/RuntimeProperties.h"

#include <map>

namespace assets {
namespace {

std::map<std::string, std::function<std::string()>, std::less<>>& Properties() {
    static std::map<std::string, std::function<std::string()>, std::less<>> properties;
    return properties;
}

}  // namespace

void RuntimeProperties::Set(std::string name, std::function<std::string()> getter) {
    Properties()[std::move(name)] = std::move(getter);
}

void RuntimeProperties::Remove(const std::string& name) { Properties().erase(name); }

std::string RuntimeProperties::Evaluate(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const auto found = Properties().find(text.substr(open + 1, close - open - 1));
        if (found != Properties().end() && found->second) {
            out += found->second();
        } else {
            out.append(text.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

void RuntimeProperties::Clear() { Properties().clear(); }

}  // namespace assets
