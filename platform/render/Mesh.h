#pragma once

#include <memory>
#include <string>

namespace render {

// A mesh known by name. Headless there is no geometry: only the engine's built-in primitives
// exist, and a draw records which one it used.
class Mesh {
public:
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }

    // The built-in unit cube ("Cube"), one object for the run.
    [[nodiscard]] static std::shared_ptr<const Mesh> Cube();

private:
    std::string name_;
};

}  // namespace render
