/*
 * Interns property names in one table that grows for the life of the process.
 */
#include "platform/render/Shader.h"

#include <unordered_map>
#include <vector>

namespace render {
namespace {

struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

Names& Get() {
    static Names names;
    return names;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
    Names& n = Get();
    // The next id is the count of names so far, hence also the name's index: the first gets 0, the
    // second 1.
    const auto [it, added] = n.ids.try_emplace(name, static_cast<int>(n.names.size()));
    if (added) n.names.push_back(name);
    return it->second;
}

std::string Shader::PropertyName(int id) {
    const Names& n = Get();
    return id >= 0 && static_cast<std::size_t>(id) < n.names.size() ? n.names[static_cast<std::size_t>(id)] : std::string();
}

}  // namespace render
