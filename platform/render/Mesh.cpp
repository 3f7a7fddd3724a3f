/*
 * Creates the cube on first use and shares it afterwards.
 */
#include "platform/render/Mesh.h"

namespace render {

std::shared_ptr<const Mesh> Mesh::Cube() {
    static const std::shared_ptr<const Mesh> cube = std::make_shared<const Mesh>("Cube");
    return cube;
}

}  // namespace render
