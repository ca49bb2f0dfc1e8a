/*
 * Keeps a scene's entities alive and runs them frame by frame. step_frame() runs timers, input,
 * network events, steps, movement, collisions and boundary checks in that order, then frees what
 * was destroyed and builds a requested scene. entities_ owns the entities in creation order, while
 * by_id_ and by_kind_ hold plain pointers into it. destroy() therefore only marks an entity, and
 * freeing waits until no pass is running. draw() shows the entities through a Painter, which turns
 * scene positions into view positions.
 */
#include "platform/engine/engine.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/assets/misses.hpp"

namespace orb::engine {

// --- KindTable ---------------------------------------------------------------------------

std::unique_ptr<Entity> KindTable::make(std::string_view name) const {
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

// The views copy no text, so they are good only as long as the names in the table.
std::vector<std::string_view> KindTable::names() const {
    std::vector<std::string_view> out;
    for (const auto& [name, _] : factories_) out.push_back(name);
    return out;
}

// --- Painter -----------------------------------------------------------------------------

namespace {

render::SpriteDraw sprite_draw(const assets::Sprite* s, double frame, double x, double y, double xscale,
                               double yscale, double angle, double alpha) {
    render::SpriteDraw d;
    d.sprite = s;
    // Rounds down, so frame 2.9 draws frame 2, and -0.5 gives -1 rather than 0.
    d.frame = static_cast<int>(std::floor(frame));
    d.x = static_cast<float>(x);
    d.y = static_cast<float>(y);
    d.xscale = static_cast<float>(xscale);
    d.yscale = static_cast<float>(yscale);
    d.angle = static_cast<float>(angle);
    d.alpha = static_cast<float>(alpha);
    return d;
}

}  // namespace

// Positions come in scene coordinates and lose the view's corner here: x = 500 with the view at
// 300 is drawn at 200. A null sprite, as a failed lookup gives, draws nothing.
void Painter::sprite(const assets::Sprite* s, double frame, double x, double y, double xscale,
                     double yscale, double angle, double alpha) {
    if (!s) return;
    canvas_.draw_sprite(sprite_draw(s, frame, x - vx_, y - vy_, xscale, yscale, angle, alpha));
}

void Painter::silhouette(const assets::Sprite* s, double frame, double x, double y, render::Color c,
                         double xscale, double yscale, double angle, double alpha) {
    if (!s) return;
    render::SpriteDraw d = sprite_draw(s, frame, x - vx_, y - vy_, xscale, yscale, angle, alpha);
    d.silhouette = true;
    d.silhouette_color = c;
    canvas_.draw_sprite(d);
}

// The four silhouettes have their own angle and full alpha; `alpha` and `angle` go to the body
// alone. All five are handed to the canvas in one call.
void Painter::outlined(const assets::Sprite* s, double frame, double x, double y,
                       const double (&offsets)[4][2], render::Color c, double xscale,
                       double yscale, double silhouette_angle, double angle, double alpha) {
    if (!s) return;
    std::array<render::SpriteDraw, 4> sil;
    for (std::size_t i = 0; i < 4; ++i) {
        sil[i] = sprite_draw(s, frame, x + offsets[i][0] - vx_, y + offsets[i][1] - vy_, xscale,
                             yscale, silhouette_angle, 1);
        sil[i].silhouette = true;
        sil[i].silhouette_color = c;
    }
    canvas_.draw_outlined(sil, sprite_draw(s, frame, x - vx_, y - vy_, xscale, yscale, angle, alpha));
}

void Painter::self(const Entity& e) {
    sprite(e.sprite, e.frame_index(), e.x, e.y, e.xscale, e.yscale, e.angle, e.alpha);
}

void Painter::text(std::string_view font, double x, double y, std::string_view utf8,
                   render::Align align, render::Color color, double alpha) {
    canvas_.draw_text(font, static_cast<float>(x - vx_), static_cast<float>(y - vy_), utf8, align,
                      color, static_cast<float>(alpha));
}

void Painter::rect(double x0, double y0, double x1, double y1, render::Color c, double alpha) {
    canvas_.fill_rect(static_cast<float>(x0 - vx_), static_cast<float>(y0 - vy_),
                      static_cast<float>(x1 - vx_), static_cast<float>(y1 - vy_), c,
                      static_cast<float>(alpha));
}

// --- Engine: entities ----------------------------------------------------------------------

Engine::Engine(const KindTable& kinds, std::vector<std::string> scene_order, Ctx& ctx)
    : kinds_(kinds), order_(std::move(scene_order)), ctx_(ctx) {}

// Entities still alive are freed without on_scene_end() or on_destroy(), so cleanup that must
// happen in every case belongs in an entity's destructor.
Engine::~Engine() = default;

// Asking about a kind that no entity has had yet gives -1 and adds nothing to the tables;
// of_kind() turns that -1 into an empty list.
int Engine::kind_id(std::string_view kind) const {
    const auto it = kind_ids_.find(kind);
    return it == kind_ids_.end() ? -1 : it->second;
}

// An id is also the kind's index in by_kind_, so the map and the vector must grow together: the
// third kind met gets id 2 and the list by_kind_[2]. Growing the vector may move the lists, so a
// reference to one must not be held across a create().
int Engine::intern(std::string_view kind) {
    if (const auto it = kind_ids_.find(kind); it != kind_ids_.end()) return it->second;
    const int id = static_cast<int>(kind_ids_.size());
    kind_ids_.emplace(std::string(kind), id);
    by_kind_.emplace_back();
    return id;
}

const std::vector<Entity*>& Engine::of_kind(int id) const {
    // Static, because the function returns a reference and an unknown id still needs a list to
    // refer to.
    static const std::vector<Entity*> kNone;
    return id < 0 || static_cast<std::size_t>(id) >= by_kind_.size()
               ? kNone
               : by_kind_[static_cast<std::size_t>(id)];
}

// Everything is filled in before on_create(), so the hook can already find its own entity by
// handle or kind, and can create others. `e` stays valid when entities_ grows, since the vector
// moves only the owning pointers. The previous position starts equal to the current one, so a new
// entity does not seem to have moved.
void Engine::adopt(std::unique_ptr<Entity> owned, double x, double y) {
    Entity& e = *owned;
    e.engine_ = this;
    // Ids count up and are not handed out again, so a handle to a destroyed entity finds nothing
    // instead of a newer one.
    e.handle_ = Handle{next_id_++};
    e.kind_id_ = intern(e.kind());
    e.x = e.xprevious = x;
    e.y = e.yprevious = y;
    by_id_[e.handle_.id] = &e;
    by_kind_[static_cast<std::size_t>(e.kind_id_)].push_back(&e);
    entities_.push_back(std::move(owned));
    e.on_create(ctx_);
}

// on_create() has already run when this returns, and may have destroyed the entity; the pointer is
// still good until the frame's removal. An unknown kind gives nullptr, so callers must check.
Entity* Engine::create(std::string_view kind, double x, double y) {
    auto owned = kinds_.make(kind);
    if (!owned) {
        assets::note_miss("kind", kind);
        return nullptr;
    }
    Entity* e = owned.get();
    adopt(std::move(owned), x, y);
    return e;
}

void Engine::destroy(Entity& e) {
    if (e.destroyed_) return;
    // Marked before the hook runs, so an on_destroy() that leads back here for the same entity
    // returns at once. The handle stops working now, but the object stays in memory for the loops
    // and pointers that still refer to it.
    e.destroyed_ = true;
    by_id_.erase(e.handle_.id);
    e.on_destroy(ctx_);
}

Entity* Engine::get(Handle h) const {
    const auto it = by_id_.find(h.id);
    return it == by_id_.end() ? nullptr : it->second;
}

// Returns a copy, so the caller may create or destroy entities while walking it.
std::vector<Entity*> Engine::all(std::string_view kind) const {
    std::vector<Entity*> out;
    const int id = kind_id(kind);
    for (Entity* e : of_kind(id))
        if (!e->destroyed_) out.push_back(e);
    return out;
}

// Lists keep creation order, so this is the oldest living entity of the kind.
Entity* Engine::first(std::string_view kind) const {
    const int id = kind_id(kind);
    for (Entity* e : of_kind(id))
        if (!e->destroyed_) return e;
    return nullptr;
}

int Engine::count(std::string_view kind) const {
    const int id = kind_id(kind);
    int n = 0;
    for (const Entity* e : of_kind(id))
        if (!e->destroyed_) ++n;
    return n;
}

void Engine::destroy_all(std::string_view kind) {
    // Walks the copy from all(): entities of this kind created by an on_destroy() survive, and
    // those a hook has already destroyed are skipped by destroy() itself.
    for (Entity* e : all(kind)) destroy(*e);
}

std::vector<Entity*> Engine::everything() const {
    std::vector<Entity*> out;
    for (const auto& e : entities_)
        if (!e->destroyed_) out.push_back(e.get());
    return out;
}

// Among several hits the oldest entity wins, whatever its depth. One without a box cannot be hit.
Entity* Engine::at_point(double px, double py, std::string_view kind) const {
    const int id = kind_id(kind);
    for (Entity* e : of_kind(id)) {
        if (e->destroyed_) continue;
        const auto b = e->bbox();
        if (b && b->contains(px, py)) return e;
    }
    return nullptr;
}

Entity* Engine::overlapping(const Box& box, std::string_view kind, const Entity* except) const {
    const int id = kind_id(kind);
    for (Entity* e : of_kind(id)) {
        if (e->destroyed_ || e == except) continue;
        const auto b = e->bbox();
        if (b && b->overlaps(box)) return e;
    }
    return nullptr;
}

// A track is built at its first use and then kept. A name that is not found is not remembered, so
// each further request counts another miss.
const PathTrack* Engine::path(std::string_view name) {
    const auto it = paths_.find(name);
    if (it != paths_.end()) return it->second.get();
    const assets::Path* p = assets::use_path(name);
    if (!p) return nullptr;
    auto track = std::make_unique<PathTrack>(*p);
    const PathTrack* raw = track.get();
    paths_.emplace(std::string(name), std::move(track));
    return raw;
}

void Engine::register_path(std::string_view name, const assets::Path& p) {
    auto& slot = paths_[std::string(name)];
    // Entities may still be moving along the old track through a plain pointer, so it is set aside
    // rather than freed.
    if (slot) replaced_paths_.push_back(std::move(slot));
    slot = std::make_unique<PathTrack>(p);
}

// Visits the entities that exist at the start of the pass, skipping destroyed ones; an
// entity created during the pass joins from the next pass.
template <class Fn>
void Engine::each_live(Fn&& fn) {
    // The count is fixed up front and entities are reached by index, because a hook that creates
    // one may reallocate the vector and break iterators. With 10 entities, an eleventh made during
    // the pass is not visited.
    const std::size_t n = entities_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity* e = entities_[i].get();
        if (!e->destroyed_) fn(*e);
    }
}

// --- Engine: the frame ---------------------------------------------------------------------

namespace {

// Marks the engine busy for a scope, so a hook cannot build a scene under its own entity.
struct Busy {
    // A count rather than a flag, because scopes nest: step_frame() makes it 1, a scene built at
    // its end makes it 2, and leaving that scene's scope must not mark the engine idle.
    explicit Busy(int& n) : n_(n) { ++n_; }
    ~Busy() { --n_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    int& n_;
};

}  // namespace

void Engine::step_frame(std::span<const InputEvent> input) {
    const Busy busy(busy_);
    ++frame_;

    // Recorded before any hook can move an entity, so the collision pass compares against the
    // position at the start of the frame.
    each_live([](Entity& e) {
        e.xprevious = e.x;
        e.yprevious = e.y;
    });

    each_live([this](Entity& e) {
        for (int n = 0; n < 6 && !e.destroyed_; ++n) {
            // A timer set to 3 fires in the third pass from then; zero or less is off. It is
            // switched off before the hook runs, so on_timer() can set it again. Timers count in
            // index order: if timer 0's hook sets timer 1 to 1, that one fires in the same frame.
            if (e.timer[n] > 0 && --e.timer[n] == 0) {
                e.timer[n] = -1;
                e.on_timer(ctx_, n);
            }
        }
    });

    for (const InputEvent& ev : input) deliver_input(ev);

    if (network_)
        for (const platform::net::Event& ev : network_->poll())
            each_live([&](Entity& e) { e.on_network(ctx_, ev); });

    // Comes before movement, so a speed set in on_step() takes effect this frame.
    each_live([this](Entity& e) { e.on_step(ctx_); });

    each_live([this](Entity& e) { advance(e); });

    solids_and_collisions();
    boundary_events();
    remove_destroyed();
    build_pending_scene();
}

// On a path the position comes from the track and the speeds and gravity are ignored. Otherwise
// gravity is added before moving: from rest with gravity 0.5, the entity falls 0.5 in the first
// frame and 1.0 in the second.
void Engine::advance(Entity& e) {
    if (e.path_.track) {
        auto& p = e.path_;
        const double len = p.track->length();
        p.pos += p.speed;
        // The sign of the speed decides which end counts. On a track of length 100, position 98
        // with speed 4 reaches 102: Restart goes back to the start position and drops the extra 2,
        // otherwise the position is held at 100.
        const bool past_end = p.speed >= 0 ? p.pos >= len : p.pos <= 0;
        if (past_end) {
            e.ended_path_ = true;
            if (p.end == PathEnd::Restart) {
                p.pos = p.start;
            } else {
                p.pos = p.speed >= 0 ? len : 0;
            }
        }
        const Vec2 at = p.track->at(p.pos);
        e.x = at.x + p.offset_x;
        e.y = at.y + p.offset_y;
        // Done after the position is set, so the entity rests exactly on the path's end. The hook
        // waits for boundary_events(), through ended_path_.
        if (past_end && p.end == PathEnd::Stop) e.end_path();
    } else {
        e.vspeed += e.gravity;
        e.x += e.hspeed;
        e.y += e.vspeed;
    }

    if (e.sprite && e.sprite->frame_count > 0 && e.frame_speed != 0) {
        const double n = e.sprite->frame_count;
        e.frame += e.frame_speed;
        if (e.frame >= n || e.frame < 0) {
            // With 6 frames, 6.3 wraps to 0.3. fmod keeps the sign, so playing backwards to -0.2
            // needs the addition below to become 5.8.
            e.frame = std::fmod(e.frame, n);
            if (e.frame < 0) e.frame += n;
            e.ended_animation_ = true;
        }
    }
}

void Engine::deliver_input(const InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::KeyDown) {
        if (key_answer_) key_answer_(ev.key);
        each_live([&](Entity& e) { e.on_key(ctx_, ev.key); });
        return;
    }
    // Kept in view coordinates, while the hooks below get scene coordinates. A move only updates
    // this position and calls no hook.
    pointer_x_ = ev.x;
    pointer_y_ = ev.y;
    if (ev.type == T::Move) return;

    const double sx = ev.x + view_x;
    const double sy = ev.y + view_y;
    const bool press = ev.type == T::Press;
    pointer_down_ = press;
    // Every entity under the pointer gets the event, not just the one drawn on top.
    each_live([&](Entity& e) {
        const auto b = e.bbox();
        if (!b || !b->contains(sx, sy)) return;
        if (press)
            e.on_press(ctx_, sx, sy);
        else
            e.on_release_over(ctx_, sx, sy);
    });
    // A second pass with its own count: an entity created by an on_press() above already gets this
    // global press, and one destroyed there does not.
    each_live([&](Entity& e) {
        if (press)
            e.on_global_press(ctx_, sx, sy);
        else
            e.on_global_release(ctx_, sx, sy);
    });
}

void Engine::solids_and_collisions() {
    each_live([this](Entity& e) {
        for (std::string_view kind : e.collides_with()) {
            const int id = kind_id(kind);
            if (id < 0) continue;
            // By index, and the list looked up afresh: a collision hook may create entities
            // (of this kind: they join the list's end and the next pass, as they would the
            // whole entity list's; of a new kind: the lists themselves may move).
            const auto k = static_cast<std::size_t>(id);
            const std::size_t n = by_kind_[k].size();
            for (std::size_t i = 0; i < n && !e.destroyed_; ++i) {
                Entity& o = *by_kind_[k][i];
                if (o.destroyed_ || &o == &e) continue;
                auto eb = e.bbox();
                const auto ob = o.bbox();
                if (!eb || !ob || !eb->overlaps(*ob)) continue;
                // Only y is corrected, and not the speed. Falling with the box bottom at 205 onto
                // a top at 200 moves the entity up 5; rising with its top at 47 into a bottom at
                // 50 moves it down 3. An entity that has not moved vertically counts as falling.
                if (o.solid && !e.solid) {
                    // Solids are floors and ceilings: settle the entity on the surface it
                    // came from, so it rests on the ground instead of sinking into it.
                    if (e.y >= e.yprevious)
                        e.y -= eb->bottom - ob->top;
                    else
                        e.y += ob->bottom - eb->top;
                }
                // Called for the entity that lists the kind; the other one hears of it only if it
                // lists this one's kind too. Runs after settling, so the hook sees the corrected
                // position.
                e.on_collision(ctx_, o);
            }
        }
    });
}

// The outside hooks are called in each frame the entity is outside, not just when it crosses the
// edge. Each hook may destroy the entity, hence the check before every later one.
void Engine::boundary_events() {
    const Box view{view_x, view_y, view_x + kViewWidth, view_y + kViewHeight};
    const Box room{0, 0, scene_w_, scene_h_};
    each_live([&](Entity& e) {
        const auto box = e.bbox();
        auto outside = [&](const Box& area) {
            if (!box) return !area.contains(e.x, e.y);
            const Box& b = *box;
            // Touching an edge from outside counts as outside: a box whose right side is at 0 is
            // out of a room that starts at 0, one whose right side is at 1 is not.
            return b.right <= area.left || b.left >= area.right || b.bottom <= area.top ||
                   b.top >= area.bottom;
        };
        if (outside(view)) e.on_outside_view(ctx_);
        if (!e.destroyed_ && outside(room)) e.on_outside_scene(ctx_);
        if (!e.destroyed_ && e.ended_path_) {
            // Cleared so that one end set by advance() gives one call.
            e.ended_path_ = false;
            e.on_path_end(ctx_);
        }
        if (!e.destroyed_ && e.ended_animation_) {
            e.ended_animation_ = false;
            e.on_animation_end(ctx_);
        }
    });
}

void Engine::remove_destroyed() {
    // The kind lists must be cleaned first: this test reads through their plain pointers, and the
    // next line frees the entities behind them.
    for (auto& list : by_kind_) std::erase_if(list, [](const Entity* e) { return e->destroyed_; });
    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return e->destroyed_; });
}

void Engine::draw(render::Canvas& canvas) {
    const Busy busy(busy_);
    canvas.clear(background);
    std::vector<Entity*> order;
    order.reserve(entities_.size());
    for (const auto& e : entities_)
        if (!e->destroyed_ && e->visible) order.push_back(e.get());
    // Greater depths are drawn first and so lie behind. The sort must be stable to keep creation
    // order among equals: A, B and C with depths 10, 0 and 10 are drawn A, C, B.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entity* a, const Entity* b) { return a->depth > b->depth; });
    Painter painter(canvas, view_x, view_y);
    for (Entity* e : order)
        if (!e->destroyed_) e->on_draw(ctx_, painter);
}

// --- Engine: scenes ------------------------------------------------------------------------

void Engine::goto_scene(std::string_view name) {
    // The first request wins, and later ones are ignored until that scene is built at the end of a
    // step.
    if (pending_.empty()) pending_ = std::string(name);
}

void Engine::goto_next_scene() {
    const auto it = std::find(order_.begin(), order_.end(), scene_);
    // At the last scene, or in one that is not in the order, nothing happens; the order does not
    // wrap around.
    if (it != order_.end() && it + 1 != order_.end()) goto_scene(*(it + 1));
}

void Engine::goto_previous_scene() {
    const auto it = std::find(order_.begin(), order_.end(), scene_);
    if (it != order_.end() && it != order_.begin()) goto_scene(*(it - 1));
}

void Engine::restart_scene() { goto_scene(scene_); }

// Builds at once instead of waiting for a step, which frees every entity; so it is refused inside
// a hook, and also after the first successful call.
bool Engine::start(std::string_view name) {
    if (busy_ > 0 || started_) return false;
    started_ = true;
    pending_.clear();
    build_scene(std::string(name));
    return true;
}

void Engine::build_pending_scene() {
    if (pending_.empty()) return;
    std::string next;
    // The name is moved out first because build_scene() clears pending_, which would empty a name
    // passed from there by reference.
    next.swap(pending_);
    build_scene(next);
}

const assets::SceneLayout* Engine::layout_of(std::string_view scene) const {
    // When a replacement lookup is set it has the last word: a null from it is not looked up again
    // in the compiled-in layouts.
    return layout_of_ ? layout_of_(scene) : assets::scene(scene);
}

void Engine::build_scene(const std::string& name) {
    const Busy busy(busy_);
    each_live([this](Entity& e) { e.on_scene_end(ctx_); });
    // Drops scene requests made by on_scene_end(). One made later, by an on_create() during the
    // build, stays and is carried out at the end of the next step.
    pending_.clear();
    // Ending a scene removes its entities without their destroy events: nothing of a scene
    // outlives it, and nothing it leaves behind (debris, bursts) would be seen.
    for (auto& e : entities_) {
        e->destroyed_ = true;
        by_id_.erase(e->handle_.id);
    }
    entities_.clear();
    // The lists are emptied but not removed, so kind ids stay valid from scene to scene.
    for (auto& list : by_kind_) list.clear();
    // No entity is left on a track that was replaced during the scene.
    replaced_paths_.clear();
    scene_ = name;
    view_x = 0;
    view_y = 0;
    // Stands when there is no layout: the scene still starts, empty and the size of the view.
    scene_w_ = kViewWidth;
    scene_h_ = kViewHeight;
    if (const assets::SceneLayout* layout = layout_of(name)) {
        scene_w_ = layout->width;
        scene_h_ = layout->height;
        for (int i = 0; i < layout->placement_count; ++i) {
            const assets::Placement& pl = layout->placements[i];
            auto owned = kinds_.make(pl.kind);
            if (!owned) {
                assets::note_miss("kind", pl.kind);
                continue;
            }
            // Set before adopt(), so on_create() sees the layout's scale.
            owned->xscale = pl.scale_x;
            owned->yscale = pl.scale_y;
            // on_create() runs here, before the later placements exist, so it can find only those
            // listed earlier.
            adopt(std::move(owned), pl.x, pl.y);
        }
    } else {
        assets::note_miss("layout", name);
    }
    // Runs after the whole layout is placed, so the callback can find every entity of it that is
    // still alive.
    if (scene_start_) scene_start_(scene_);
}

}  // namespace orb::engine
