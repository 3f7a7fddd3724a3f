#include "platform/render/Material.h"

#include "platform/render/Shader.h"

namespace render {
namespace {

template <class Map>
auto ValueOr(const Map& map, const std::string& key, decltype(map.begin()->second) fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

bool Material::HasProperty(const std::string& property) const {
    return floats_.contains(property) || colors_.contains(property) || vectors_.contains(property);
}

float Material::GetFloat(const std::string& property) const { return ValueOr(floats_, property, 0.0f); }

glm::vec4 Material::GetColor(const std::string& property) const { return ValueOr(colors_, property, glm::vec4(0.0f)); }

glm::vec4 Material::GetVector(const std::string& property) const { return ValueOr(vectors_, property, glm::vec4(0.0f)); }

glm::vec4 Material::GetVector(int propertyId) const { return GetVector(Shader::PropertyName(propertyId)); }

void Material::SetVector(int propertyId, const glm::vec4& value) { SetVector(Shader::PropertyName(propertyId), value); }

void Material::CopyPropertiesFrom(const Material& source) {
    for (const auto& [key, value] : source.floats_) floats_.set(key, value);
    for (const auto& [key, value] : source.colors_) colors_.set(key, value);
    for (const auto& [key, value] : source.vectors_) vectors_.set(key, value);
}

void Material::EnableKeyword(const std::string& keyword) { keywords_.set(keyword, true); }

void Material::DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }

void Material::Reflect(engine::TypeBuilder<Material>& b) {
    b.Name("render.Material");
    b.Field("name", &Material::name_);
    b.Field("shader", &Material::shaderName_);
    b.Field("passCount", &Material::passCount_);
    b.Field("floats", &Material::floats_);
    b.Field("colors", &Material::colors_);
    b.Field("vectors", &Material::vectors_);
    b.Field("keywords", &Material::keywords_);
}

}  // namespace render
