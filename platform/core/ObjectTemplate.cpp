#include "platform/core/ObjectTemplate.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/Errors.h"
#include "platform/core/ObjectDocument.h"
#include "platform/core/SceneManager.h"

namespace engine {
namespace {

std::mutex& ResolverMutex() {
    static std::mutex mutex;
    return mutex;
}

ObjectTemplate::AssetResolver& Resolver() {
    static ObjectTemplate::AssetResolver resolver;
    return resolver;
}

}  // namespace

void ObjectTemplate::SetAssetResolver(AssetResolver resolver) {
    std::lock_guard lock(ResolverMutex());
    Resolver() = std::move(resolver);
}

ObjectTemplate::AssetResolver ObjectTemplate::GetAssetResolver() {
    std::lock_guard lock(ResolverMutex());
    return Resolver();
}

ObjectTemplate::ObjectTemplate(std::unique_ptr<ObjectDocument> document)
    : Object(document->roots().front().name), document_(std::move(document)) {}

ObjectTemplate::~ObjectTemplate() = default;

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromJson(std::string_view json, const TypeRegistry* registry) {
    auto document = std::make_unique<ObjectDocument>(ObjectDocument::ParseTemplate(json, registry));
    return std::shared_ptr<ObjectTemplate>(new ObjectTemplate(std::move(document)));
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromFile(const std::string& path, const TypeRegistry* registry) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatError("cannot read template file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJson(text.str(), registry);
    } catch (const FormatError& e) {
        throw FormatError(path + ": " + e.what());
    }
}

GameObject* ObjectTemplate::Instantiate(Transform* parent) const {
    return document_->Build(parent, parent ? nullptr : SceneManager::GetActiveScene(), true).front();
}

}  // namespace engine
