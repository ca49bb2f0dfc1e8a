// A text laid out once for all the passes of its draw. Internal to the canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/canvas.hpp"

namespace orb::render {

// A laid-out text: where each line's pen starts for a given x, and the runs of ink of its
// glyphs, worked out once and then laid down by every pass of a draw (shadow, rim, face).
struct Canvas::TextLayout {
    struct Line {
        int width;                  // canvas units, as line_width gives it
        std::size_t first, count;   // its runs in `runs`
        long long ink_x0, ink_x1;   // what its runs span across, from the pen start
    };
    // One row of ink across [x0, x1) and `rows` art rows down from y, in canvas units from
    // the line's pen start and top, in the order the glyphs put them down.
    struct Run {
        long long x0, x1, y, rows;
    };
    std::vector<Line> lines;
    std::vector<Run> runs;
    long long ink_y0 = 0, ink_y1 = 0;  // what every line's runs span down, from its top
    // What it was laid out from; a face that is not one of the compiled-in ones (whose
    // glyphs never change) is never looked up again.
    const assets::Face* face = nullptr;
    int scale = 0;
    std::string text;
    std::uint64_t used = 0;  // when it was last asked for, for its set's choice
};

}  // namespace orb::render
