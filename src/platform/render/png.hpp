// PNG output of the canvas, for headless screenshots and picture checks in tests.
#pragma once

#include <string>

#include "platform/render/canvas.hpp"

namespace orb::render {

// Writes the canvas as an 8-bit RGBA PNG; false when the file cannot be written.
bool save_png(const Canvas& canvas, const std::string& path);

}  // namespace orb::render
