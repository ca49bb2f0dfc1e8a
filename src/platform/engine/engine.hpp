// The small engine: entity storage, the frame loop, queries, input, views and scenes.
//
// The frame order lives in Engine::step_frame() and nowhere else:
//
//   1. previous positions   every entity's xprevious/yprevious := x/y
//   2. timers               each running timer counts down; one that reaches 0 fires
//   3. input                this frame's presses, moves, releases and keys, in arrival order;
//                           a press/release goes first to the entities under the point
//                           (on_press / on_release_over), then to everyone (global); a key
//                           goes first to the game's answer for the scene (set_key_answer:
//                           the back key's route), then to every entity's on_key
//   4. network              the network is polled once (set_network); each event it gives
//                           (accepted, opened, data, closed), in its order, to every
//                           entity's on_network
//   5. step                 on_step
//   6. motion               on a path: advance along it; otherwise vspeed += gravity,
//                           x += hspeed, y += vspeed; then the animation frame advances
//   7. solids, collisions   an entity overlapping a solid it collides with is set back on
//                           the solid's surface; then every collision pair gets on_collision
//   8. boundary events      outside view, outside scene, path end, animation end
//   9. removal              destroyed entities are deleted
//  10. pending scene change every live entity hears the scene end (on_scene_end, creation
//                           order); then the current scene ends and the next is built
//
// Drawing (Engine::draw) is separate so a frontend can step without a canvas; the game calls
// it right after step_frame. Within a pass entities are visited in creation order; an entity
// created during a pass runs its create event at once and joins the passes from the next one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/entity.hpp"
#include "platform/engine/path.hpp"
#include "platform/engine/rng.hpp"
#include "platform/net/network.hpp"
#include "platform/render/canvas.hpp"

namespace orb::engine {

// One pointer: the mouse, or on a touch screen the newest finger. A finger that lands while
// another is down is a new press (two thumbs give two taps); from then on the moves and the
// release are the new finger's, and the earlier finger's own lift is never given, so it can
// neither cancel nor repeat what the new touch does. Every frontend delivers fingers so.
struct InputEvent {
    enum class Type { Press, Move, Release, KeyDown };
    Type type = Type::Press;
    double x = 0, y = 0;  // view units: 0..480 x 0..800
    Key key = Key::Back;
};

// A touch that ends no further than this from where it went down, in view units, is a tap and
// no gesture: about a phone's own touch slop (8 dp on a 360 dp wide phone is 10.7 of our 480
// units) and over three art pixels (an art pixel is 3 units), past the drift of a finger that
// rolls as it lifts, and well short of the shortest deliberate flick.
inline constexpr double kTapSlop = 10;

// Creates entities of the game's kinds by name (scene layouts name their kinds).
class KindTable {
public:
    using Factory = std::unique_ptr<Entity> (*)();
    void add(std::string_view name, Factory make) { factories_[std::string(name)] = make; }
    template <class T>
    void add() {
        add(T::kKind, [] { return std::unique_ptr<Entity>(new T()); });
    }
    std::unique_ptr<Entity> make(std::string_view name) const;
    bool has(std::string_view name) const { return factories_.count(std::string(name)) != 0; }
    std::vector<std::string_view> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// Draws in scene coordinates onto the canvas, through the current view.
class Painter {
public:
    Painter(render::Canvas& canvas, double view_x, double view_y)
        : canvas_(canvas), vx_(view_x), vy_(view_y) {}

    void sprite(const assets::Sprite* s, double frame, double x, double y, double xscale = 1,
                double yscale = 1, double angle = 0, double alpha = 1);
    void silhouette(const assets::Sprite* s, double frame, double x, double y, render::Color c,
                    double xscale = 1, double yscale = 1, double angle = 0, double alpha = 1);
    // Four silhouettes at (x, y) + offsets[i], then the sprite at (x, y): the same pixels as
    // four silhouette() calls and a sprite() call, in one pass where the canvas can.
    void outlined(const assets::Sprite* s, double frame, double x, double y,
                  const double (&offsets)[4][2], render::Color c, double xscale, double yscale,
                  double silhouette_angle, double angle, double alpha);
    // The entity as the engine would draw it by default.
    void self(const Entity& e);
    void text(std::string_view font, double x, double y, std::string_view utf8,
              render::Align align, render::Color color = {}, double alpha = 1);
    void rect(double x0, double y0, double x1, double y1, render::Color c, double alpha = 1);
    render::Canvas& canvas() { return canvas_; }
    double view_x() const { return vx_; }
    double view_y() const { return vy_; }

private:
    render::Canvas& canvas_;
    double vx_, vy_;
};

class Engine {
public:
    static constexpr double kViewWidth = 480;
    static constexpr double kViewHeight = 800;

    // What the game does when a scene starts, after its layout's entities exist.
    using SceneStart = std::function<void(std::string_view scene)>;
    // The layout a scene is built from (nullptr: none; the scene is built empty and the miss
    // is noted). By default the layout of the scene's own name.
    using LayoutOf = std::function<const assets::SceneLayout*(std::string_view scene)>;
    // The game's own answer to a key in the current scene, before the entities hear it.
    using KeyAnswer = std::function<void(Key key)>;

    Engine(const KindTable& kinds, std::vector<std::string> scene_order, Ctx& ctx);
    ~Engine();

    void set_scene_start(SceneStart fn) { scene_start_ = std::move(fn); }
    void set_layout_of(LayoutOf fn) { layout_of_ = std::move(fn); }
    void set_key_answer(KeyAnswer fn) { key_answer_ = std::move(fn); }
    // The network polled in every frame (none: no network events).
    void set_network(platform::net::Network* network) { network_ = network; }

    // --- The frame ---
    void step_frame(std::span<const InputEvent> input);
    void draw(render::Canvas& canvas);

    // --- Entities ---
    // Creates an entity of a kind from the kind table (nullptr for an unknown kind) and runs
    // its create event at once.
    Entity* create(std::string_view kind, double x, double y);
    template <class T>
    T& create(double x, double y) {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        adopt(std::move(owned), x, y);
        return ref;
    }
    // Marks the entity destroyed and runs its destroy event; it gets no further events and
    // is deleted at the end of the frame. Destroying twice does nothing.
    void destroy(Entity& e);

    Entity* get(Handle h) const;
    template <class T>
    T* get_as(Handle h) const {
        Entity* e = get(h);
        return e && e->is(T::kKind) ? static_cast<T*>(e) : nullptr;
    }

    // Live entities of a kind, in creation order.
    std::vector<Entity*> all(std::string_view kind) const;
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (Entity* e : all(T::kKind)) out.push_back(static_cast<T*>(e));
        return out;
    }
    Entity* first(std::string_view kind) const;
    template <class T>
    T* first() const {
        return static_cast<T*>(first(T::kKind));
    }
    int count(std::string_view kind) const;
    bool exists(std::string_view kind) const { return first(kind) != nullptr; }
    void destroy_all(std::string_view kind);
    // Every live entity, in creation order.
    std::vector<Entity*> everything() const;

    // First live entity of a kind whose box contains the point / overlaps the box.
    Entity* at_point(double px, double py, std::string_view kind) const;
    Entity* overlapping(const Box& box, std::string_view kind, const Entity* except = nullptr) const;

    // The named path made ready for following: a compiled-in one, or one registered here.
    const PathTrack* path(std::string_view name);
    // Registers a path under a name, for followers from now on. Registering a name again
    // replaces it for new followers only: entities already on the old track keep it (it
    // lives until the scene ends), so none is ever left following freed points.
    void register_path(std::string_view name, const assets::Path& path);

    // --- View and scene ---
    double view_x = 0, view_y = 0;
    render::Color background = render::Color::hex(0x000000);  // the game sets its own
    double scene_width() const { return scene_w_; }
    double scene_height() const { return scene_h_; }
    std::string_view scene() const { return scene_; }
    std::span<const std::string> scene_order() const { return order_; }

    // Scene moves take effect at the end of the frame; the first request of a frame wins.
    void goto_scene(std::string_view name);
    void goto_next_scene();
    void goto_previous_scene();
    void restart_scene();
    bool scene_change_pending() const { return !pending_.empty(); }
    // Builds the first scene now, once, to start the game. Refused (false, nothing changes)
    // inside a frame, a draw or a scene build, where building would free the entity whose
    // hook is running, and once a scene stands; hooks move with goto_scene.
    bool start(std::string_view name);

    // The pointer (the mouse or the newest finger, see InputEvent), in scene coordinates.
    bool pointer_down() const { return pointer_down_; }
    double pointer_x() const { return pointer_x_ + view_x; }
    double pointer_y() const { return pointer_y_ + view_y; }

    std::uint64_t frame_number() const { return frame_; }

private:
    void adopt(std::unique_ptr<Entity> e, double x, double y);
    int kind_id(std::string_view kind) const;
    int intern(std::string_view kind);
    void advance(Entity& e);
    void deliver_input(const InputEvent& ev);
    void solids_and_collisions();
    void boundary_events();
    void remove_destroyed();
    void build_pending_scene();
    void build_scene(const std::string& name);
    const assets::SceneLayout* layout_of(std::string_view scene) const;
    template <class Fn>
    void each_live(Fn&& fn);

    const KindTable& kinds_;
    std::vector<std::string> order_;
    Ctx& ctx_;
    SceneStart scene_start_;
    LayoutOf layout_of_;
    KeyAnswer key_answer_;
    platform::net::Network* network_ = nullptr;
    bool started_ = false;
    int busy_ = 0;  // inside step_frame, draw or a scene build: no scene may be built now

    std::vector<std::unique_ptr<Entity>> entities_;
    std::unordered_map<std::uint64_t, Entity*> by_id_;
    // Kind names to ids, looked up by string_view without building a string per query.
    struct KindHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, KindHash, std::equal_to<>> kind_ids_;
    // The entities of each kind id, in creation order (destroyed ones until removal), so a
    // query or a collision test visits only the kind it asks about.
    std::vector<std::vector<Entity*>> by_kind_;
    const std::vector<Entity*>& of_kind(int id) const;
    std::uint64_t next_id_ = 1;
    std::map<std::string, std::unique_ptr<PathTrack>, std::less<>> paths_;
    std::vector<std::unique_ptr<PathTrack>> replaced_paths_;  // kept for their followers

    std::string scene_;
    std::string pending_;
    double scene_w_ = kViewWidth, scene_h_ = kViewHeight;
    bool pointer_down_ = false;
    double pointer_x_ = 0, pointer_y_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace orb::engine
