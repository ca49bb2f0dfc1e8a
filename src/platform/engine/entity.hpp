// The entity base: position, motion, appearance, timers, path following and event hooks.
//
// Every kind of the game is a subclass that overrides only the hooks it needs. Kinds keep
// their own state in their own class; this base holds what the engine moves and draws.
// Hooks receive the game's context (`Ctx`, defined by the game; the engine only passes it on).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/assets/assets.hpp"
#include "platform/engine/path.hpp"
#include "platform/net/network.hpp"

namespace orb {
struct Ctx;
}

namespace orb::engine {

class Engine;
class Painter;

enum class Key { Back, Enter, Left };

// Half-open box [left, right) x [top, bottom) in scene units.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool contains(double px, double py) const {
        return px >= left && px < right && py >= top && py < bottom;
    }
    Box moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// An entity referred to across frames: its id never repeats within a process.
struct Handle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Handle, Handle) = default;
};

enum class PathEnd { Restart, Stop };

class Entity {
public:
    explicit Entity(std::string_view kind) : kind_(kind) {}
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    std::string_view kind() const { return kind_; }
    bool is(std::string_view k) const { return kind_ == k; }
    Handle handle() const { return handle_; }
    bool destroyed() const { return destroyed_; }

    // --- What the engine moves and draws (plain data: kinds read each other's) ---
    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;  // position at the start of this frame
    double hspeed = 0, vspeed = 0;        // units per frame; down is positive
    double gravity = 0;                   // added to vspeed every frame
    double angle = 0;                     // degrees, counter-clockwise
    double alpha = 1;
    double xscale = 1, yscale = 1;  // negative xscale mirrors the drawing
    const assets::Sprite* sprite = nullptr;
    const assets::Sprite* mask = nullptr;  // collision shape; the sprite's when null
    double frame = 0;
    double frame_speed = 1;  // frames advanced per game frame
    int depth = 0;           // lower depth is drawn over higher
    bool visible = true;     // invisible entities are not drawn but still collide and get input
    bool solid = false;      // entities colliding with a solid rest on it instead of sinking in

    // Countdown timers 0..5, in frames; -1 is off. A timer fires once when it reaches 0.
    std::array<int, 6> timer{-1, -1, -1, -1, -1, -1};

    // Sets the sprite by name (nullptr when unknown). The frame is kept.
    void set_sprite(std::string_view name);
    int frame_index() const;  // the whole frame shown, within the sprite's frame count

    // Collision box in scene units, from the mask (or sprite) bbox, origin and scale;
    // nullopt for an entity without either.
    std::optional<Box> bbox() const;
    std::optional<Box> bbox_at(double px, double py) const;

    void set_direction_speed(double degrees, double speed);
    void move_towards(double tx, double ty, double speed);

    // Path following at `speed` units per frame; a negative speed runs from the last point
    // back to the first. An absolute path lies in scene coordinates (the entity jumps onto
    // it); a relative one is laid so that its starting point is where the entity stands.
    void follow_path(std::string_view name, double path_speed, bool absolute, PathEnd end);
    void end_path();
    bool on_path() const { return path_.track != nullptr; }
    double path_speed() const { return path_.speed; }
    double path_position() const { return path_.pos; }  // the distance along the path

    // --- Events; defaults do nothing except on_draw, which draws the entity's sprite ---
    virtual void on_create(Ctx&) {}
    virtual void on_step(Ctx&) {}
    virtual void on_draw(const Ctx&, Painter& p) const;
    virtual void on_destroy(Ctx&) {}
    virtual void on_timer(Ctx&, int /*n*/) {}
    // The kinds this entity wants collision events with, raised in every frame of overlap.
    virtual std::span<const std::string_view> collides_with() const { return {}; }
    virtual void on_collision(Ctx&, Entity& /*other*/) {}
    virtual void on_outside_view(Ctx&) {}
    virtual void on_outside_scene(Ctx&) {}
    virtual void on_path_end(Ctx&) {}
    virtual void on_animation_end(Ctx&) {}
    virtual void on_press(Ctx&, double /*x*/, double /*y*/) {}         // a press on this entity
    virtual void on_release_over(Ctx&, double /*x*/, double /*y*/) {}  // a release over it
    virtual void on_global_press(Ctx&, double /*x*/, double /*y*/) {}
    virtual void on_global_release(Ctx&, double /*x*/, double /*y*/) {}
    virtual void on_key(Ctx&, Key) {}
    // The entity's scene is ending (a move to another scene, or a restart), while the scene
    // still stands: the last word of whatever it kept only in memory. The entities go without
    // their destroy events right after; one created here goes with them, and a scene move
    // asked for here is ignored, the next scene being chosen already.
    virtual void on_scene_end(Ctx&) {}
    // A network event of this frame (the engine's network step).
    virtual void on_network(Ctx&, const platform::net::Event&) {}

private:
    friend class Engine;

    struct PathState {
        const PathTrack* track = nullptr;
        double pos = 0;
        double speed = 0;
        double start = 0;
        double offset_x = 0, offset_y = 0;
        PathEnd end = PathEnd::Stop;
    };

    std::string_view kind_;
    Handle handle_{};
    int kind_id_ = -1;
    bool destroyed_ = false;
    bool ended_path_ = false;
    bool ended_animation_ = false;
    Engine* engine_ = nullptr;
    PathState path_{};
};

}  // namespace orb::engine
