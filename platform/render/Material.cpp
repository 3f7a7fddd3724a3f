/*
 * Looks up and merges a material's named values, held in separate float and colour maps, and lists
 * its fields for reflection.
 */
#include "platform/render/Material.h"

namespace render {

bool Material::HasProperty(const std::string& property) const {
    return floats_.contains(property) || colors_.contains(property);
}

// A name set just as a colour gives 0 here, though HasProperty is true for it.
float Material::GetFloat(const std::string& property) const {
    const auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

glm::vec4 Material::GetColor(const std::string& property) const {
    const auto it = colors_.find(property);
    return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

// This merges: shared names take the source's value, and properties the source lacks stay.
void Material::CopyPropertiesFrom(const Material& source) {
    for (const auto& [key, value] : source.floats_) floats_.set(key, value);
    for (const auto& [key, value] : source.colors_) colors_.set(key, value);
}

void Material::Reflect(engine::TypeBuilder<Material>& b) {
    b.Name("render.Material");
    b.Field("name", &Material::name_);
    b.Field("shader", &Material::shaderName_);
    b.Field("floats", &Material::floats_);
    b.Field("colors", &Material::colors_);
}

}  // namespace render
