#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace ui {
class Image;
}

namespace Morvant::Tools {
class ObjectReference;
}

namespace Project {

// Shows on the image of its object one of the sprites its object reference table holds, by
// id. Main thread only.
class SpriteCollection : public engine::Behaviour {
public:
    // Fetches the image and the object reference table of its own object.
    void Initialize();
    // Shows the sprite under `id` (fetching the image and table first when one is missing);
    // clears the image's sprite when the id holds nothing alive. An object that is not a
    // sprite throws engine::TypeMismatchError; an object without an image or a table throws
    // engine::MissingReferenceError.
    void SetSprite(std::string_view id, bool setNativeSize);

    [[nodiscard]] ui::Image* image() const { return image_.get(); }
    [[nodiscard]] Morvant::Tools::ObjectReference* objectReference() const { return objectReference_.get(); }

    static void Reflect(engine::TypeBuilder<SpriteCollection>& b);

private:
    engine::Ref<ui::Image> image_;
    engine::Ref<Morvant::Tools::ObjectReference> objectReference_;
};

}  // namespace Project
