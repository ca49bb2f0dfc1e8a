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

bool save_png(const Canvas& canvas, const std::string& path) {
    if (path.empty()) return false;
    return stbi_write_png(path.c_str(), Canvas::kWidth, Canvas::kHeight, 4, canvas.rgba(),
                          Canvas::kWidth * 4) != 0;
}

}  // namespace orb::render
