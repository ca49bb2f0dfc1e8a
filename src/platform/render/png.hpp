// PNG output of the canvas, for headless screenshots and picture checks in tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/canvas.hpp"

namespace orb::render {

// Writes the canvas as an 8-bit RGBA PNG; false when the file cannot be written.
bool save_png(const Canvas& canvas, const std::string& path);
// Writes any RGBA picture of width x height pixels, rows top first.
bool save_png(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace orb::render
