// A played session written in the headless runner's input format, so that any session a
// player had replays exactly with `orbelune --headless`:
//
//   # Orbelune session: seed 123, scene start
//   #| [Juego]                 <- the save the session started from, one "#| " line each
//   #| Idioma="2"
//   1 move 240 400
//   37 press 240 640
//   ...
//   # end at frame 4567: orbelune --headless --seed 123 --scene start --frames 4567 ...
//
// Every line outside the events is a comment to the runner. What the game is given decides
// everything else, so a session replays exactly from the same seed, starting scene, save and
// input, provided the frontend took no fresh entropy while recording (a recording frontend
// seeds like the headless runner does: see platform::Device::entropy).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/engine.hpp"

namespace orb::app {

class SessionRecorder {
public:
    SessionRecorder(std::uint64_t seed, std::string scene, const std::optional<std::string>& start_save)
        : seed_(seed), scene_(std::move(scene)), with_save_(start_save && !start_save->empty()) {
        pending_ = "# Orbelune session: seed " + std::to_string(seed_) + ", scene " + scene_ + "\n";
        if (with_save_) {
            pending_ +=
                "# It started from this save; to replay, write it to DIR/kova.vrn with\n"
                "#   sed -n 's/^#| \\{0,1\\}//p' FILE > DIR/kova.vrn\n"
                "# for the command on the last line, which reads it with --save-dir DIR.\n";
            std::string_view rest = *start_save;
            while (!rest.empty()) {
                const auto nl = rest.find('\n');
                const std::string_view line = rest.substr(0, nl);
                pending_ += line.empty() ? "#|\n" : "#| " + std::string(line) + "\n";
                rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
            }
        } else {
            pending_ += "# It started with no save: replay without --save-dir.\n";
        }
    }

    // Options the replay needs beyond the seed and the scene (e.g. the games service the
    // session ran with, which decides the main menu's layout), added to the closing line.
    void set_replay_options(std::string options) { replay_options_ = std::move(options); }

    // The events the game is given at the start of `frame` (frames count from 1).
    void add(std::uint64_t frame, std::span<const engine::InputEvent> events) {
        using Type = engine::InputEvent::Type;
        for (const engine::InputEvent& ev : events) {
            pending_ += std::to_string(frame);
            switch (ev.type) {
                case Type::KeyDown:
                    pending_ += ev.key == engine::Key::Enter  ? " key enter\n"
                                : ev.key == engine::Key::Left ? " key left\n"
                                                              : " key back\n";
                    continue;
                case Type::Press: pending_ += " press "; break;
                case Type::Move: pending_ += " move "; break;
                case Type::Release: pending_ += " release "; break;
            }
            append_number(ev.x);
            pending_ += ' ';
            append_number(ev.y);
            pending_ += '\n';
        }
    }

    // The closing line after `frames` frames: the command that replays the session.
    std::string closing(std::uint64_t frames) const {
        const std::string n = std::to_string(frames);
        return "# end at frame " + n + ": orbelune --headless --seed " + std::to_string(seed_) + " --scene " +
               scene_ + " --frames " + n + " --input FILE" + (with_save_ ? " --save-dir DIR" : "") +
               (replay_options_.empty() ? "" : " " + replay_options_) + "\n";
    }

    // The text written since the last call (a file is written as the session goes, so a
    // session that ends in a crash keeps all but its last moments).
    std::string take() { return std::exchange(pending_, {}); }

private:
    // Every digit that matters: the replay reads back the very same number.
    void append_number(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        pending_ += buf;
    }

    std::uint64_t seed_;
    std::string scene_;
    bool with_save_;
    std::string replay_options_;
    std::string pending_;
};

}  // namespace orb::app
