/*
 * Turns sprite or mask bounds into a scene box, and a heading or target into the hspeed and vspeed
 * that the engine's motion step applies. Following a path fills path_ instead, which takes the
 * place of those speeds while its track is set. Tracks come from the engine, so path following
 * needs engine_.
 */
#include "platform/engine/entity.hpp"

#include <algorithm>
#include <cmath>

#include "platform/assets/misses.hpp"
#include "platform/engine/engine.hpp"
#include "platform/maths/maths.hpp"

namespace orb::engine {

void Entity::set_sprite(std::string_view name) { sprite = assets::use_sprite(name); }

int Entity::frame_index() const {
    if (!sprite || sprite->frame_count <= 0) return 0;
    const int n = sprite->frame_count;
    const int f = static_cast<int>(std::floor(frame));
    // The second modulo wraps negative frames: with n = 4, frame -0.5 floors to -1 and gives 3.
    return ((f % n) + n) % n;
}

std::optional<Box> Entity::bbox_at(double px, double py) const {
    const assets::Sprite* s = mask ? mask : sprite;
    if (!s) return std::nullopt;
    const double sx = s->scale * xscale;
    const double sy = s->scale * yscale;
    double l = (s->bbox_left - s->origin_x) * sx;
    // The +1 makes the inclusive right pixel a half-open edge: bounds 0..15, origin 4 and scale 3
    // give -12..36; mirrored, 12..-36, hence the swap below.
    double r = (s->bbox_right + 1 - s->origin_x) * sx;
    double t = (s->bbox_top - s->origin_y) * sy;
    double b = (s->bbox_bottom + 1 - s->origin_y) * sy;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return Box{px + l, py + t, px + r, py + b};
}

std::optional<Box> Entity::bbox() const { return bbox_at(x, y); }

void Entity::set_direction_speed(double degrees, double speed) {
    const maths::SinCos d = maths::sin_cos_degrees(degrees);
    hspeed = d.cos * speed;
    vspeed = -d.sin * speed;  // screen y points down; angles grow counter-clockwise
}

void Entity::move_towards(double tx, double ty, double speed) {
    const double dx = tx - x;
    const double dy = ty - y;
    const double d = maths::hypot(dx, dy);
    // Already on the target: dividing by a zero distance would give NaN speeds.
    if (d <= 0) {
        hspeed = 0;
        vspeed = 0;
        return;
    }
    hspeed = dx / d * speed;
    vspeed = dy / d * speed;
}

void Entity::follow_path(std::string_view name, double path_speed, bool absolute, PathEnd end) {
    const PathTrack* track = engine_ ? engine_->path(name) : nullptr;
    // Cleared before the check, so an unknown name also ends the current path.
    path_ = PathState{};
    if (!track) return;
    path_.track = track;
    path_.speed = path_speed;
    path_.end = end;
    path_.start = path_speed < 0 ? track->length() : 0;
    path_.pos = path_.start;
    const Vec2 p = track->at(path_.pos);
    if (absolute) {
        x = p.x;
        y = p.y;
    } else {
        // Entity at 100, path start at 10: offset 90, so it doesn't jump.
        path_.offset_x = x - p.x;
        path_.offset_y = y - p.y;
    }
}

void Entity::end_path() { path_ = PathState{}; }

void Entity::on_draw(const Ctx&, Painter& p) const { p.self(*this); }

}  // namespace orb::engine
