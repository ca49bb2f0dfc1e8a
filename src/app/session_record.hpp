// A played session written in the headless runner's input format, so that any session a
// player had replays exactly with `orbelune --headless`:
//
//   # Orbelune session: seed 123, scene start
//   #| [Juego]                 <- the save the session started from, one "#| " line each
//   #| Idioma="2"
//   1 move 240 400
//   37 press 240 640
//   ...
//   #= 1 9c0e4f1d27a3b865 51d7c2e0a4f91b36 ...   <- the state's digest after each frame
//   ...
//   # end at frame 4567: orbelune --headless --seed 123 --scene start --frames 4567 ...
//
// Every line outside the events is a comment to the runner. What the game is given decides
// everything else, so a session replays exactly from the same seed, starting scene, save and
// input, provided the frontend took no fresh entropy while recording (a recording frontend
// seeds like the headless runner does: see platform::Device::entropy).
//
// The `#= F d d ...` lines hold the game's state digest (game/state_digest.hpp) after each
// frame, up to 60 a line, the first of them for frame F. The headless runner checks its
// replay against them and names the first frame whose state differs; its --digests FILE
// writes the same lines for the frames it plays.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"

namespace orb::app {

// The state digests of frames in a row, as `#= ` lines.
class DigestLines {
public:
    static constexpr std::size_t kPerLine = 60;

    // The digest after `frame`; a frame that does not follow the last starts a new line.
    void add(std::uint64_t frame, std::uint64_t digest) {
        if (!digests_.empty() && frame != first_ + digests_.size()) flush();
        if (digests_.empty()) first_ = frame;
        digests_.push_back(digest);
        if (digests_.size() == kPerLine) flush();
    }

    // The full lines so far, taken.
    std::string take() { return std::exchange(done_, {}); }
    // The line still filling, left as it is (the session may go on).
    std::string partial() const { return line(first_, digests_); }

    static std::string hex(std::uint64_t digest) {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(digest));
        return buf;
    }

private:
    static std::string line(std::uint64_t first, const std::vector<std::uint64_t>& digests) {
        if (digests.empty()) return {};
        std::string out = "#= " + std::to_string(first);
        for (const std::uint64_t d : digests) out += ' ' + hex(d);
        return out + '\n';
    }
    void flush() {
        done_ += line(first_, digests_);
        digests_.clear();
    }

    std::uint64_t first_ = 0;
    std::vector<std::uint64_t> digests_;
    std::string done_;
};

// The digests a session's `#= ` lines hold, by frame. `unreadable` counts the lines that
// start so and cannot be read (they give none of their digests).
struct RecordedDigests {
    std::map<std::uint64_t, std::uint64_t> by_frame;
    int unreadable = 0;
};

inline RecordedDigests read_digests(std::string_view text) {
    RecordedDigests out;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.starts_with("#= ")) continue;
        line.remove_prefix(3);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string_view> words;
        while (!line.empty()) {
            const std::size_t sp = line.find(' ');
            if (sp != 0) words.push_back(line.substr(0, sp));
            line = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
        }
        std::uint64_t first = 0;
        bool ok = words.size() >= 2;
        std::vector<std::uint64_t> digests;
        for (std::size_t i = 0; ok && i < words.size(); ++i) {
            std::uint64_t v = 0;
            const std::string_view w = words[i];
            const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v, i == 0 ? 10 : 16);
            ok = ec == std::errc{} && end == w.data() + w.size() && (i == 0 ? v > 0 : w.size() == 16);
            if (i == 0)
                first = v;
            else
                digests.push_back(v);
        }
        if (!ok) {
            ++out.unreadable;
            continue;
        }
        for (std::size_t i = 0; i < digests.size(); ++i) out.by_frame[first + i] = digests[i];
    }
    return out;
}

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

    // The game's state digest after `frame` (frames count from 1), after its events.
    void add_digest(std::uint64_t frame, std::uint64_t digest) {
        digests_.add(frame, digest);
        pending_ += digests_.take();
    }

    // The closing line after `frames` frames: the command that replays the session (after
    // the digests of the last frames that fill no whole line).
    std::string closing(std::uint64_t frames) const {
        const std::string n = std::to_string(frames);
        return digests_.partial() + "# end at frame " + n + ": orbelune --headless --seed " + std::to_string(seed_) + " --scene " +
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
    DigestLines digests_;
    std::string pending_;
};

}  // namespace orb::app
