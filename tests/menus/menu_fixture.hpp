// The screens outside the run, for tests: a scene of the real game, taps on the middle of a
// button, the application's end counted, and whether a text stands on the picture.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/assets/assets.hpp"
#include "support/game_fixture.hpp"

namespace orb::testing {

// A save holding a chosen language (and any further lines).
inline std::string save_with_language(int idiomas, std::string_view more = "") {
    return "[Juego]\nIdioma=\"" + std::to_string(idiomas) + "\"\n" + std::string(more);
}

class MenuRun : public GameRun {
public:
    explicit MenuRun(std::string scene, std::uint64_t seed = 1, std::optional<std::string> save = std::nullopt)
        : GameRun(std::move(scene), seed, std::move(save)) {
        game->ctx().quit = [this] { ++quits; };
        step();
    }

    int quits = 0;  // how many times the game asked to end the application

    engine::Entity* one(std::string_view kind) { return eng().first(kind); }
    engine::Entity& the(std::string_view kind) {
        engine::Entity* e = eng().first(kind);
        EXPECT_NE(e, nullptr) << "no " << kind << " in " << scene();
        if (!e) throw std::runtime_error("missing entity");
        return *e;
    }

    // The middle of an entity's box, in view units (where a finger would go).
    std::pair<double, double> middle(const engine::Entity& e) {
        const auto b = *e.bbox();
        return {(b.left + b.right) / 2 - eng().view_x, (b.top + b.bottom) / 2 - eng().view_y};
    }
    void press_on(std::string_view kind) {
        const auto [x, y] = middle(the(kind));
        press(x, y);
        step();
    }
    void release_on(std::string_view kind) {
        const auto [x, y] = middle(the(kind));
        release(x, y);
        step();
    }
    void tap_on(std::string_view kind) {
        press_on(kind);
        release_on(kind);
    }

    // Makes the games service present and builds the scene again, since the buttons read
    // it when they are created; the rebuilt scene then lives one frame.
    void with_service() {
        games.set_available(true);
        eng().restart_scene();
        step(2);
    }

    using GameRun::calls;
    int calls(std::string_view op) {
        int n = 0;
        for (const auto& c : calls()) n += c.op == op;
        return n;
    }

    // Draws the current frame again and tells whether `text` stands there: every pixel that
    // the text's own ink puts on an empty canvas shows in the picture in that ink.
    bool shows(std::string_view font, double x, double y, std::string_view text,
               render::Align align = render::Align::Center, render::Color ink = render::Color::hex(0xFFFFFF)) {
        eng().draw(canvas);
        return text_stands(canvas, font, x, y, text, align, ink);
    }
    // The same for a picture already drawn (with the view where it stands now).
    bool text_stands(const render::Canvas& picture, std::string_view font, double x, double y, std::string_view text,
                     render::Align align = render::Align::Center, render::Color ink = render::Color::hex(0xFFFFFF)) {
        render::Canvas alone;
        const render::Color blank{1, 2, 3, 255};
        alone.clear(blank);
        alone.draw_text(font, static_cast<float>(x - eng().view_x), static_cast<float>(y - eng().view_y), text,
                        align, ink);
        int inked = 0;
        for (int py = 0; py < render::Canvas::kHeight; ++py)
            for (int px = 0; px < render::Canvas::kWidth; ++px) {
                if (alone.at(px, py) != ink) continue;
                ++inked;
                if (picture.at(px, py) != ink) return false;
            }
        return inked > 0;
    }
};

// Where the scene layout places the first entity of a kind.
inline std::optional<std::pair<double, double>> placed_at(std::string_view scene, std::string_view kind) {
    const assets::SceneLayout* layout = assets::scene(scene);
    if (!layout) return std::nullopt;
    for (int i = 0; i < layout->placement_count; ++i)
        if (layout->placements[i].kind == kind) return std::pair<double, double>{layout->placements[i].x, layout->placements[i].y};
    return std::nullopt;
}

}  // namespace orb::testing
