#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeBuilder.h"

// Captures transparent image sequences: the scene draws the same picture over black in the
// left half of the screen and over white in the right half; every frame the pair becomes one
// numbered PNG with alpha, until `framesToCapture` images are written. Game time advances by
// 1 / `frameRate` a frame meanwhile.
class ScreenShotMovie : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "ScreenShotMovie";

    // Base name of the output folder, relative to the working folder.
    std::string folder = "ScreenshotFolder";
    std::int32_t frameRate = 25;
    std::int32_t framesToCapture = 25;
    // Images written so far.
    std::int32_t frame = 0;
    // The folder actually written to: `folder`, or `folder` with the first free number after it.
    std::string realFolder;

    void Start() override;
    void Update() override;

    // One capture: at the end of this frame, reads the screen and writes the next image.
    engine::Routine Capture();

    // The first of folder, folder1, folder2, ... that does not exist yet.
    [[nodiscard]] static std::string FreeFolderName(const std::string& folder);
    // "<folder>/<frame, at least four digits> shot.png".
    [[nodiscard]] static std::string ShotFileName(const std::string& folder, std::int64_t frameCount);
    // The transparent image of a split-screen pair: width / 2 by height; alpha comes from the red
    // channels of the two halves (left over black, right over white). An odd last column is unused.
    [[nodiscard]] static engine::PixelImage ComposeTransparent(const engine::PixelImage& screen);

    static void Reflect(engine::TypeBuilder<ScreenShotMovie>& type);
};
