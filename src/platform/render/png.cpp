#include "platform/render/png.hpp"

// The writer's functions stay private to this file, so no other user of stb in the program
// can clash with them.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace orb::render {

bool save_png(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (path.empty() || width <= 0 || height <= 0 || !rgba) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

bool save_png(const Canvas& canvas, const std::string& path) {
    return save_png(path, Canvas::kWidth, Canvas::kHeight, canvas.rgba());
}

}  // namespace orb::render
