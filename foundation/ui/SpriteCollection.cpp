/*
 * Looks up a sprite by id in the object's reference table and puts it on the object's image.
 * SetSprite fetches both components when it first needs them and keeps them in Refs, so later
 * calls fetch again only when one is missing.
 */
#include "foundation/ui/SpriteCollection.h"

#include <string>

#include "foundation/scene/ObjectReference.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAsset.h"

namespace Project {

void SpriteCollection::Initialize() {
    image_ = gameObject()->GetComponent<ui::Image>();
    objectReference_ = gameObject()->GetComponent<Morvant::Tools::ObjectReference>();
}

void SpriteCollection::SetSprite(std::string_view id, bool setNativeSize) {
    if (!image_ || !objectReference_) Initialize();
    if (!image_ || !objectReference_)
        throw engine::MissingReferenceError("SpriteCollection needs an image and an object reference on its object");
    const engine::Ref<engine::Object> found = objectReference_->GetObject(id);
    if (!found) {
        image_->SetSprite(nullptr);
        return;
    }
    // The object is alive here, so a null cast can only mean that it has another type.
    const auto* asset = dynamic_cast<const ui::SpriteAsset*>(found.get());
    if (!asset) throw engine::TypeMismatchError("SpriteCollection: \"" + std::string(id) + "\" does not hold a sprite");
    image_->SetSprite(asset->sprite());
    // Comes after SetSprite so that the size is taken from the new sprite.
    if (setNativeSize) image_->SetNativeSize();
}

void SpriteCollection::Reflect(engine::TypeBuilder<SpriteCollection>& b) { b.Name("Project.SpriteCollection"); }

}  // namespace Project
