#pragma once

#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Project {

// Destroying engine objects from code that runs both in the editor and in the application.
class MVRenderUtility {
public:
    MVRenderUtility() = delete;

    // Nothing for a null or destroyed object; in the editor an immediate destroy, in the
    // application the ordinary one at the end of the frame. `ignoreDataLoss` is the editor's
    // permission to destroy assets; the headless engine destroys them either way.
    template <class T>
    static void SafeDestroy(const engine::Ref<T>& obj, bool ignoreDataLoss = false) {
        static_cast<void>(ignoreDataLoss);
        T* object = obj.get();
        if (!object) return;
        if (engine::Application::isEditor()) engine::Object::DestroyImmediate(object);
        else engine::Object::Destroy(object);
    }
};

}  // namespace Project
