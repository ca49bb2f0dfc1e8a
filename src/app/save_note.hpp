// A small note over the game when its progress is not being kept: another copy of the game
// holds the save, the save cannot be read, or writes keep failing. The log says why in
// detail; the note tells a player who never reads the log, in the game's language, for a few
// seconds, and then fades. It is drawn over the game's finished frame and reads nothing but
// the storage, so it can never change the game.
#pragma once

#include "platform/render/canvas.hpp"
#include "platform/store/storage.hpp"

namespace orb::app {

class SaveNote {
public:
    static constexpr int kShownFrames = 480;  // 8 s, as long as the browser page's note
    static constexpr int kFadeFrames = 30;
    // A write that fails once and is stored by the next frame is nothing to tell a player:
    // failing writes are said once they have failed for a second on end.
    static constexpr int kFailingFrames = 60;

    explicit SaveNote(const store::Storage& storage) : storage_(storage) {}

    // Once per frame shown, after the game has drawn it: follows the storage and draws the
    // note while it is up. `idiomas` is the game's language (1 Spanish, English otherwise).
    void frame(render::Canvas& canvas, int idiomas);
    // Whether the last frame showed the note.
    bool shown() const { return drawn_; }

private:
    void draw(render::Canvas& canvas, int idiomas) const;

    const store::Storage& storage_;
    store::Problem shown_ = store::Problem::None;
    int age_ = 0;          // frames the note has been up
    int failing_for_ = 0;  // frames in a row the storage has been failing
    bool drawn_ = false;
};

}  // namespace orb::app
