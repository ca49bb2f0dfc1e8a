/*
 * Paints a band of text over the finished frame when the storage reports trouble. Each call of
 * frame decides which problem is worth telling, starts, holds or ends the note by its age, and has
 * draw wrap and paint it. Age counts calls rather than time, so the durations hold only with one
 * call per frame shown.
 */
#include "app/save_note.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orb::app {

namespace {

using render::Canvas;
using render::Color;
using store::Problem;

constexpr std::string_view kFont = "fuente_4";
constexpr double kTextWidth = 440;
// The band ends above the menus' footer line and clear of the view's edges.
constexpr double kBottom = 772;
constexpr double kPadding = 8;

std::string_view text(Problem t, int idiomas) {
    const bool es = idiomas == 1;
    switch (t) {
        case Problem::Locked:
            return es ? "Otra copia del juego está usando esta partida: esta juega sin guardar."
                      : "Another copy of the game is using this save: this one plays without saving.";
        case Problem::Unusable:
            return es ? "No se puede leer el progreso guardado: esta partida no se guarda."
                      : "Saved progress cannot be read: this session is not saved.";
        case Problem::Failing:
            return es ? "No se puede guardar por ahora: el juego lo sigue intentando."
                      : "Progress cannot be saved right now: the game keeps trying.";
        case Problem::None: break;
    }
    return {};
}

// Greedy word wrap to the text's width, lines joined by '\n'.
std::string wrapped(std::string_view text) {
    std::string out, line;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        const std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The empty-line test lets a word wider than the limit have a line to itself, with no
        // blank line put before it.
        if (!line.empty() && Canvas::measure_text(kFont, tried).width > kTextWidth) {
            out += line + "\n";
            line = std::string(word);
        } else {
            line = tried;
        }
    }
    return out + line;
}

}  // namespace

void SaveNote::frame(render::Canvas& canvas, int idiomas) {
    // Cleared first, so shown() is false after either early return below.
    drawn_ = false;
    Problem now = storage_.problem();
    failing_for_ = now == Problem::Failing ? failing_for_ + 1 : 0;
    // The first 59 failing frames count as no problem and the 60th lets the note start; one frame
    // without failure sets the count back to 0.
    if (now == Problem::Failing && failing_for_ < kFailingFrames) now = Problem::None;
    if (now != Problem::None && now != shown_) {
        shown_ = now;
        age_ = 0;
    } else if (now == Problem::None && shown_ != Problem::None) {
        // Jumps to the start of the fade: age 100 becomes 480, while 490 stays, so a fade under
        // way is not restarted.
        age_ = std::max(age_, kShownFrames);  // saving works again: the note goes
    }
    if (shown_ == Problem::None) return;
    // shown_ keeps its value while the trouble lasts, so the test against now above stays false
    // and the note does not start again.
    if (age_ >= kShownFrames + kFadeFrames) {
        // Said; a lasting trouble is not said again, a new one is.
        if (now == Problem::None) shown_ = Problem::None;
        return;
    }
    draw(canvas, idiomas);
    drawn_ = true;
    ++age_;
}

void SaveNote::draw(render::Canvas& canvas, int idiomas) const {
    // The fade goes from 30/31 at age 480 down to 1/31 at age 509, the last frame drawn.
    const float alpha =
        age_ < kShownFrames ? 1.0f : 1.0f - static_cast<float>(age_ - kShownFrames + 1) / (kFadeFrames + 1);
    const std::string lines = wrapped(text(shown_, idiomas));
    const render::TextSize size = Canvas::measure_text(kFont, lines);
    // The band grows upward from kBottom: text 40 high puts the top at 772 - 40 - 16 = 716.
    const double top = kBottom - size.height - 2 * kPadding;
    const double half = size.width / 2.0 + 2 * kPadding;
    canvas.fill_rect(static_cast<float>(Canvas::kWidth / 2.0 - half), static_cast<float>(top),
                     static_cast<float>(Canvas::kWidth / 2.0 + half), static_cast<float>(kBottom), Color::hex(0x000814),
                     0.78f * alpha);
    canvas.draw_text(kFont, Canvas::kWidth / 2.0f, static_cast<float>(top + kPadding), lines, render::Align::Center,
                     Color::hex(0xFFFFFF), alpha);
}

}  // namespace orb::app
