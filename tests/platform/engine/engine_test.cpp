// The engine's contract: the frame order, timers, motion, paths, solids, collisions, input
// routing, boundary events, drawing by depth, queries and scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/misses.hpp"
#include "platform/engine/engine.hpp"

// The engine only passes its context on to the hooks; these tests bring a small one of their
// own, so they build without the game.
namespace orb {
struct Ctx {
    // Null until a test points it at its engine, which is itself built with a reference to this
    // context. eng() dereferences it unchecked, so no hook that uses it may run before then.
    engine::Engine* engine = nullptr;
    engine::Engine& eng() { return *engine; }
    const engine::Engine& eng() const { return *engine; }
};
}  // namespace orb

namespace orb::engine {
namespace {

const assets::Rgba kPalette[] = {{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 0, 255, 255}};
const std::uint8_t kRed[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::uint8_t kBlue[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const std::uint8_t kTwoFrames[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                     2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// 4x4 art pixels at scale 1, origin at the top-left: a box [x, x+4) x [y, y+4).
const assets::Sprite kRedBox{"red", 4, 4, 1, 0, 0, 1, 0, 0, 3, 3, kPalette, 3, kRed};
const assets::Sprite kBlueBox{"blue", 4, 4, 1, 0, 0, 1, 0, 0, 3, 3, kPalette, 3, kBlue};
const assets::Sprite kAnim{"anim", 4, 4, 2, 0, 0, 1, 0, 0, 3, 3, kPalette, 3, kTwoFrames};

// One log shared by the entities, the scripted network and the callbacks, so that their order
// relative to each other can be compared. Tests clear it after creating entities to drop the
// create entries.
std::vector<std::string> g_log;

// Logs every event it gets, tagged with its name.
class Probe : public Entity {
public:
    static constexpr std::string_view kKind = "probe";
    Probe() : Entity(kKind) {}
    // Set by the caller after create returns, so the create entry carries the default tag whatever
    // the entity is called later.
    std::string tag = "p";
    // Kinds this probe wants collisions with. The views do not own their text, so they need string
    // literals or other lasting storage.
    std::vector<std::string_view> targets;

    void log(const std::string& what) const { g_log.push_back(tag + ":" + what); }
    void on_create(Ctx&) override {
        sprite = &kRedBox;
        // Stops the animation, so that a probe raises animation_end only in a test that sets a
        // frame speed itself.
        frame_speed = 0;
        log("create");
    }
    void on_step(Ctx&) override { log("step"); }
    void on_draw(const Ctx&, Painter& p) const override {
        log("draw");
        // This override replaces the default drawing, so without the call the probe would log but
        // leave no pixels.
        p.self(*this);
    }
    void on_destroy(Ctx&) override { log("destroy"); }
    void on_timer(Ctx&, int n) override { log("timer" + std::to_string(n)); }
    std::span<const std::string_view> collides_with() const override { return targets; }
    void on_collision(Ctx&, Entity& o) override { log("collide:" + std::string(o.kind())); }
    void on_outside_view(Ctx&) override { log("outside_view"); }
    void on_outside_scene(Ctx&) override { log("outside_scene"); }
    void on_network(Ctx&, const platform::net::Event& ev) override { log("net" + std::to_string(ev.conn)); }
    void on_path_end(Ctx&) override { log("path_end"); }
    void on_animation_end(Ctx&) override { log("animation_end"); }
    void on_press(Ctx&, double, double) override { log("press"); }
    void on_release_over(Ctx&, double, double) override { log("release_over"); }
    void on_global_press(Ctx&, double, double) override { log("global_press"); }
    void on_global_release(Ctx&, double, double) override { log("global_release"); }
    void on_key(Ctx&, Key) override { log("key"); }
};

class Wall : public Entity {
public:
    static constexpr std::string_view kKind = "wall";
    Wall() : Entity(kKind) {}
    void on_create(Ctx&) override {
        sprite = &kBlueBox;
        frame_speed = 0;
    }
};

class Spawner : public Entity {
public:
    static constexpr std::string_view kKind = "spawner";
    Spawner() : Entity(kKind) {}
    void on_step(Ctx& c) override {
        if (!made) {
            // Stays set from here on, so the spawner makes a single child however many steps it
            // gets.
            made = true;
            c.eng().create<Probe>(0, 0).tag = "child";
        }
    }
    bool made = false;
};

// Tries to build another scene from inside its own step, and goes on using itself after.
class Starter : public Entity {
public:
    static constexpr std::string_view kKind = "starter";
    Starter() : Entity(kKind) {}
    void on_step(Ctx& c) override {
        started = c.eng().start("two");
        ++steps;  // this entity must still be alive here
    }
    // Starts true, so a false value afterwards shows that the step ran and that start refused.
    bool started = true;
    int steps = 0;
};

// Hears its scene end: logs it with what it sees then, and tries to go on to another scene.
class Ender : public Entity {
public:
    static constexpr std::string_view kKind = "ender";
    Ender() : Entity(kKind) {}
    std::string tag = "e";
    void on_step(Ctx&) override { g_log.push_back(tag + ":step"); }
    void on_scene_end(Ctx& c) override {
        g_log.push_back(tag + ":scene_end in " + std::string(c.eng().scene()) + " with " +
                        std::to_string(c.eng().count(kKind)));
        // The newcomer gets no scene_end of its own, but the next Ender's count includes it. The
        // move asked for on the next line is not taken, because a scene change is already under
        // way.
        c.eng().create<Ender>(0, 0).tag = "late";
        c.eng().goto_scene("three");
    }
    void on_destroy(Ctx&) override { g_log.push_back(tag + ":destroy"); }
};

class EngineTest : public ::testing::Test {
protected:
    // The engine is given ctx while its pointer is still null; the pointer is set before start, so
    // that whatever runs in the first scene can reach the engine. Clearing the log drops entries
    // left by earlier tests in the same process.
    EngineTest()
        : eng(kinds(), {"one", "two", "three"}, ctx) {
        ctx.engine = &eng;
        g_log.clear();
        eng.start("one");
    }
    // Built once and kept for the whole run, so the engines in these tests share a table that
    // outlives them.
    static const KindTable& kinds() {
        static const KindTable t = [] {
            KindTable k;
            k.add<Probe>();
            k.add<Wall>();
            k.add<Spawner>();
            k.add<Starter>();
            k.add<Ender>();
            return k;
        }();
        return t;
    }
    void step(std::vector<InputEvent> in = {}) { eng.step_frame(in); }
    static InputEvent press(double x, double y) { return {InputEvent::Type::Press, x, y}; }
    static InputEvent release(double x, double y) { return {InputEvent::Type::Release, x, y}; }

    // Declared before eng because members are built in this order and destroyed in reverse, so ctx
    // lives as long as the engine that was given it.
    Ctx ctx;
    Engine eng;
};

// A network that gives the same events at every poll, and counts the polls.
class ScriptedNetwork final : public platform::net::Network {
public:
    std::vector<platform::net::Event> events;
    int polls = 0;
    platform::net::Id listen(std::uint16_t, int) override { return 0; }
    std::uint16_t local_port(platform::net::Id) const override { return 0; }
    platform::net::Id connect(platform::net::Address) override { return 0; }
    bool send(platform::net::Id, std::span<const std::uint8_t>) override { return false; }
    void close(platform::net::Id) override {}
    platform::net::State state(platform::net::Id) const override { return platform::net::State::None; }
    int open_connections(platform::net::Id) const override { return 0; }
    // Returns a view of events without emptying it, so a second frame would get the same events
    // again. Logging the call shows where in the frame the poll falls.
    std::span<const platform::net::Event> poll() override {
        g_log.push_back("poll");
        ++polls;
        return events;
    }
};

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    ScriptedNetwork network;
    network.events = {{platform::net::Event::Type::Accepted, 7, 1, {}}, {platform::net::Event::Type::Closed, 8, 1, {}}};
    eng.set_network(&network);
    assets::PathPoint pts[] = {{100, 100}, {101, 100}};
    eng.register_path("short", assets::Path{"short", false, false, pts, 2});

    auto& p = eng.create<Probe>(100, 100);
    p.targets = {"wall"};
    // Several things are armed to happen within one frame: the timer goes from 1 to 0, the
    // animation from 1.5 to 2.5 with only 2 frames, and the 1-unit path is followed at speed 5.
    p.timer[0] = 1;
    p.sprite = &kAnim;
    p.frame = 1.5;
    p.frame_speed = 1;  // wraps past the last frame this frame
    p.follow_path("short", 5, false, PathEnd::Stop);
    eng.create<Wall>(102, 102);
    auto& far = eng.create<Probe>(-100, -100);
    far.tag = "far";
    g_log.clear();

    step({press(101, 101)});
    render::Canvas canvas;
    eng.draw(canvas);

    // Each phase goes through the entities in creation order before the next phase begins, and
    // each network event reaches everyone before the following one. The press lies in p's box
    // only, so far hears just the global press. Drawing comes last because it is a separate call
    // after the step.
    const std::vector<std::string> want = {
        "p:timer0",      "p:press",          "p:global_press",  "far:global_press",
        "poll",          "p:net7",           "far:net7",        "p:net8",           "far:net8",
        "p:step",        "far:step",      "p:collide:wall",   "p:path_end",      "p:animation_end",  "far:outside_view",
        "far:outside_scene", "p:draw",       "far:draw"};
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(network.polls, 1) << "one poll a frame";
    // network is a local and is destroyed before the fixture's engine, so it is unhooked here to
    // leave no dangling pointer behind.
    eng.set_network(nullptr);
}

TEST_F(EngineTest, TimerFiresOnceWhenItReachesZero) {
    auto& p = eng.create<Probe>(10, 10);
    p.timer[3] = 3;
    g_log.clear();
    for (int f = 1; f <= 5; ++f) {
        step();
        // The timer runs 3, 2, 1, 0 and fires in frame 3. The log is kept across frames, so the
        // count then stays at 1 and a second firing would fail the check in frame 4 or 5.
        const bool fired = std::count(g_log.begin(), g_log.end(), "p:timer3") == 1;
        EXPECT_EQ(fired, f >= 3) << "frame " << f;
    }
    // A timer that has fired rests at -1, not at 0.
    EXPECT_EQ(p.timer[3], -1);
}

TEST_F(EngineTest, CreateRunsAtOnceAndNewcomersJoinFromTheNextPass) {
    eng.create<Spawner>(0, 0);
    g_log.clear();
    step();
    // The child's create ran during the spawner's step (before it was tagged), but the child
    // got no step this pass.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:create"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child:step"), 0);
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child:step"), 1);
}

TEST_F(EngineTest, DestroyedEntitiesStopAtOnceAndDisappearAtTheEndOfTheFrame) {
    auto& p = eng.create<Probe>(10, 10);
    const Handle h = p.handle();
    eng.destroy(p);
    // The object itself stays until the end of the frame, so p may still be named here. The second
    // call must not raise a second destroy event.
    eng.destroy(p);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:destroy"), 1);
    EXPECT_EQ(eng.get(h), nullptr);
    EXPECT_EQ(eng.count("probe"), 0);
    g_log.clear();
    step();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(eng.everything().empty());
}

TEST_F(EngineTest, GravityIsAddedBeforeTheMove) {
    auto& p = eng.create<Probe>(0, 0);
    p.gravity = 1;
    p.hspeed = 2;
    step();
    // The first frame gives vspeed 0 + 1 = 1 and y = 1, the second vspeed 2 and y = 3. Moving
    // before adding gravity would leave y at 0 and then 1.
    EXPECT_DOUBLE_EQ(p.vspeed, 1);
    EXPECT_DOUBLE_EQ(p.y, 1);
    EXPECT_DOUBLE_EQ(p.x, 2);
    step();
    EXPECT_DOUBLE_EQ(p.y, 3);
    EXPECT_DOUBLE_EQ(p.xprevious, 2);
}

struct PathCase {
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    double speed;
    bool absolute;
    PathEnd end;
    int frames;
    double want_x, want_y;
    bool still_on_path;
};

class PathFollowing : public EngineTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathFollowing, MovesAlongTheLine) {
    const PathCase& pc = GetParam();
    assets::PathPoint pts[] = {{0, 0}, {100, 0}};
    eng.register_path("line", assets::Path{"line", false, false, pts, 2});
    // Starts away from the path, so that absolute and relative cases end in different places.
    auto& p = eng.create<Probe>(500, 500);
    p.follow_path("line", pc.speed, pc.absolute, pc.end);
    // At speed 30 on the 100-unit line the follower is at 30, 60 and 90, and the fourth frame
    // passes the end. Stop rests at 100 and leaves the path; Restart goes to the start itself and
    // drops the 20 units left over. Negative speeds begin at the far end, and a relative path is
    // then laid so that its end lies on the entity: two frames of -10 lead from 500 to 480.
    for (int i = 0; i < pc.frames; ++i) step();
    EXPECT_NEAR(p.x, pc.want_x, 1e-9);
    EXPECT_NEAR(p.y, pc.want_y, 1e-9);
    EXPECT_EQ(p.on_path(), pc.still_on_path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathFollowing,
    ::testing::Values(
        PathCase{"absolute_forwards", 10, true, PathEnd::Stop, 3, 30, 0, true},
        PathCase{"absolute_backwards_starts_at_the_end", -10, true, PathEnd::Stop, 3, 70, 0, true},
        PathCase{"relative_is_laid_from_the_entity", 10, false, PathEnd::Stop, 3, 530, 500, true},
        PathCase{"relative_backwards", -10, false, PathEnd::Stop, 2, 480, 500, true},
        PathCase{"stop_rests_at_the_end", 30, true, PathEnd::Stop, 5, 100, 0, false},
        PathCase{"restart_jumps_back_to_the_start", 30, true, PathEnd::Restart, 4, 0, 0, true},
        PathCase{"restart_backwards_jumps_back_to_the_end", -30, true, PathEnd::Restart, 4, 100, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, PathEndIsRaisedEachTimeTheEndIsReached) {
    assets::PathPoint pts[] = {{0, 0}, {20, 0}};
    eng.register_path("loop", assets::Path{"loop", false, false, pts, 2});
    auto& p = eng.create<Probe>(0, 0);
    p.follow_path("loop", 10, true, PathEnd::Restart);
    g_log.clear();
    for (int i = 0; i < 6; ++i) step();
    // 20 units at speed 10 take two frames a lap, so six frames reach the end three times.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:path_end"), 3);
}

TEST_F(EngineTest, SmoothPathPassesThroughItsPoints) {
    assets::PathPoint pts[] = {{0, 0}, {50, 80}, {100, 0}, {150, 80}};
    const PathTrack track(assets::Path{"s", false, true, pts, 4});
    bool near_middle = false;
    // Steps of 0.5 are finer than the 1-unit tolerance, so the walk cannot jump over the point it
    // looks for.
    for (double d = 0; d <= track.length(); d += 0.5) {
        const Vec2 v = track.at(d);
        if (std::abs(v.x - 50) < 1 && std::abs(v.y - 80) < 1) near_middle = true;
    }
    EXPECT_TRUE(near_middle);
    EXPECT_NEAR(track.at(track.length()).x, 150, 1e-9);
    EXPECT_GT(track.length(), 3 * 94.0);  // longer than the straight chords
}

TEST_F(EngineTest, AnEntityFallingOnASolidRestsOnItsSurface) {
    auto& floor = eng.create<Wall>(0, 100);
    floor.solid = true;
    floor.xscale = 25;  // a wide floor: [0, 100) x [100, 104)
    auto& p = eng.create<Probe>(40, 80);
    p.targets = {"wall"};
    p.gravity = 1;
    int contacts = 0;
    // Gravity takes y through 81, 83, 86, 90 and 95; the sixth move, of 6, would reach 101 and is
    // stopped at 96. After each landing gravity makes the speed 1 again and pushes the probe into
    // the floor, so contact comes back from frame 6 on, 35 frames in all.
    for (int f = 0; f < 40; ++f) {
        g_log.clear();
        step();
        contacts += static_cast<int>(std::count(g_log.begin(), g_log.end(), "p:collide:wall"));
        if (contacts > 0) p.vspeed = 0;  // what a kind does on landing
    }
    EXPECT_DOUBLE_EQ(p.y, 96);  // its bottom (y + 4) on the floor's top
    EXPECT_GT(contacts, 30) << "resting on the floor keeps reporting contact every frame";
}

TEST_F(EngineTest, CollisionIsReportedInEveryFrameOfOverlapAndOnlyForListedKinds) {
    auto& p = eng.create<Probe>(0, 0);
    p.targets = {"wall"};
    auto& q = eng.create<Probe>(1, 1);
    q.tag = "q";  // q lists nothing, so it hears of nothing
    auto& w = eng.create<Wall>(2, 2);
    g_log.clear();
    step();
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:collide:wall"), 2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "q:collide:wall"), 0);
    // p covers [0, 4) and the wall now [4, 8), so they share an edge but no point.
    w.x = 4;  // touching edges do not overlap
    g_log.clear();
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:collide:wall"), 0);
}

TEST_F(EngineTest, ReleaseOverAnEntityComesBeforeTheGlobalRelease) {
    auto& a = eng.create<Probe>(0, 0);
    a.tag = "a";
    auto& b = eng.create<Probe>(50, 50);
    b.tag = "b";
    g_log.clear();
    // The point lies in b's box only. b hears its own release before a, created earlier, hears the
    // global one.
    step({release(52, 52)});
    const std::vector<std::string> want = {"b:release_over", "a:global_release", "b:global_release",
                                           "a:step", "b:step"};
    EXPECT_EQ(g_log, want);
}

TEST_F(EngineTest, TouchPositionsAreViewUnitsTurnedIntoSceneUnits) {
    auto& a = eng.create<Probe>(300, 20);
    eng.view_x = 250;
    g_log.clear();
    // 52 plus the view's offset of 250 is 302, inside the box [300, 304); without the offset the
    // press would miss.
    step({press(52, 22)});
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:press"), 1);
    EXPECT_TRUE(eng.pointer_down());
    EXPECT_DOUBLE_EQ(eng.pointer_x(), 302);
    (void)a;
}

TEST_F(EngineTest, OutsideEventsNeedTheWholeBoxOutside) {
    auto& p = eng.create<Probe>(-3, 10);  // one column still inside
    g_log.clear();
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:outside_view"), 0);
    // At -3 the box [-3, 1) still covers column 0; at -4 it is [-4, 0) and nothing is left inside.
    p.x = -4;
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:outside_view"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:outside_scene"), 1);
    // Moving the view away leaves the scene event alone.
    p.x = 10;
    eng.view_x = 500;
    g_log.clear();
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:outside_view"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:outside_scene"), 0);
}

TEST_F(EngineTest, LowerDepthIsDrawnOverHigher) {
    auto& back = eng.create<Wall>(10, 10);
    back.depth = 5;
    auto& front = eng.create<Probe>(10, 10);  // red
    front.depth = -5;
    render::Canvas canvas;
    eng.draw(canvas);
    EXPECT_EQ(canvas.at(11, 11), render::Color::hex(0xFF0000));
    // Depth is read at each draw: 10 now lies behind the wall's 5 with no frame in between.
    front.depth = 10;
    eng.draw(canvas);
    EXPECT_EQ(canvas.at(11, 11), render::Color::hex(0x0000FF));
    front.visible = false;
    back.visible = false;
    eng.draw(canvas);
    // The blue from the draw before must be gone, so draw has to paint the background first.
    EXPECT_EQ(canvas.at(11, 11), eng.background);
}

TEST_F(EngineTest, QueriesByKind) {
    eng.create<Probe>(0, 0);
    auto& second = eng.create<Probe>(100, 100);
    eng.create<Wall>(200, 200);
    EXPECT_EQ(eng.count("probe"), 2);
    EXPECT_EQ(eng.count("nothing"), 0);
    EXPECT_EQ(eng.all<Probe>().size(), 2u);
    EXPECT_EQ(eng.at_point(101, 101, "probe"), &second);
    EXPECT_EQ(eng.at_point(150, 150, "probe"), nullptr);
    EXPECT_EQ(eng.overlapping(Box{199, 199, 201, 201}, "wall")->kind(), "wall");
    // The handle is live, but its entity is a probe, so asking for a Wall gives null rather than a
    // wrong cast.
    EXPECT_EQ(eng.get_as<Wall>(second.handle()), nullptr);
    EXPECT_EQ(eng.get_as<Probe>(second.handle()), &second);
    eng.destroy_all("probe");
    EXPECT_FALSE(eng.exists("probe"));
}

TEST_F(EngineTest, SceneChangesWaitForTheEndOfTheFrameAndTheFirstRequestWins) {
    std::vector<std::string> started;
    eng.set_scene_start([&](std::string_view s) { started.emplace_back(s); });
    eng.create<Probe>(0, 0);
    eng.goto_scene("three");
    eng.goto_scene("two");
    EXPECT_EQ(eng.scene(), "one");
    EXPECT_EQ(eng.count("probe"), 1);
    g_log.clear();
    step();
    EXPECT_EQ(eng.scene(), "three");
    EXPECT_EQ(eng.count("probe"), 0);
    EXPECT_EQ(started, std::vector<std::string>{"three"});
    // The old scene's entities got the whole frame and no destroy events.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:step"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:destroy"), 0);

    // Previous means the neighbour in the list given to the engine, not the scene visited before:
    // that was "one", but "two" comes up.
    eng.goto_previous_scene();
    step();
    EXPECT_EQ(eng.scene(), "two");
    eng.goto_next_scene();
    step();
    EXPECT_EQ(eng.scene(), "three");
    eng.goto_next_scene();  // nothing after the last scene
    step();
    EXPECT_EQ(eng.scene(), "three");
    eng.restart_scene();
    step();
    EXPECT_EQ(started.back(), "three");
    // These are "three", "two", "three" and the restart. The request past the last scene started
    // nothing, so it adds no entry.
    EXPECT_EQ(started.size(), 4u);
}

TEST_F(EngineTest, EveryLiveEntityHearsItsSceneEndWhileTheSceneStillStands) {
    std::vector<std::string> started;
    eng.set_scene_start([&](std::string_view s) {
        started.emplace_back(s);
        g_log.push_back("start " + std::string(s));
    });
    eng.create<Ender>(0, 0).tag = "a";
    eng.create<Ender>(0, 0).tag = "gone";
    eng.create<Ender>(0, 0).tag = "b";
    // Entities are listed in creation order, so index 1 is the one tagged "gone". Destroyed before
    // the frame, it hears neither the step nor the scene end.
    eng.destroy(*eng.all("ender")[1]);
    g_log.clear();
    eng.goto_scene("two");
    step();
    // a counts itself and b, then makes one more, so b counts 3. Entities made during the end get
    // no scene_end themselves.
    const std::vector<std::string> want{"a:step",
                                        "b:step",
                                        "a:scene_end in one with 2",
                                        "b:scene_end in one with 3",
                                        "start two"};
    EXPECT_EQ(g_log, want) << "after the frame's passes, in creation order, before the next scene";
    EXPECT_EQ(eng.scene(), "two");
    EXPECT_EQ(eng.count("ender"), 0) << "what the end made went with the scene";
    step();
    EXPECT_EQ(eng.scene(), "two") << "a move asked for at the end is not taken";
    EXPECT_EQ(started, std::vector<std::string>{"two"});

    // A restart is a scene end too.
    eng.create<Ender>(0, 0).tag = "c";
    g_log.clear();
    eng.restart_scene();
    step();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c:scene_end in two with 1"), 1);
}

TEST_F(EngineTest, TheFirstSceneIsBuiltOnceAndNeverFromInsideAFrame) {
    EXPECT_FALSE(eng.start("two")) << "the game has started already";
    EXPECT_EQ(eng.scene(), "one");

    auto& s = eng.create<Starter>(0, 0);
    const Handle h = s.handle();
    step();
    EXPECT_FALSE(s.started);
    EXPECT_EQ(s.steps, 1);
    EXPECT_EQ(eng.get(h), &s) << "the entity whose hook asked still lives";
    EXPECT_EQ(eng.scene(), "one");

    // Nor from a scene's set-up, which runs while the scene is being built.
    Ctx other_ctx;
    // A fresh engine is needed because eng has started already and would refuse for that reason
    // alone.
    Engine other(kinds(), {"one", "two"}, other_ctx);
    other_ctx.engine = &other;
    bool from_setup = true;
    other.set_scene_start([&](std::string_view scene) {
        if (scene == "one") from_setup = other.start("two");
    });
    EXPECT_TRUE(other.start("one"));
    EXPECT_FALSE(from_setup);
    EXPECT_EQ(other.scene(), "one");
}

TEST_F(EngineTest, TheGamesKeyAnswerComesBeforeTheEntitiesKeys) {
    std::vector<Key> answered;
    eng.set_key_answer([&](Key k) {
        answered.push_back(k);
        g_log.push_back("answer");
    });
    eng.create<Probe>(0, 0);
    g_log.clear();
    InputEvent back;
    back.type = InputEvent::Type::KeyDown;
    back.key = Key::Back;
    InputEvent enter = back;
    enter.key = Key::Enter;
    step({back, enter});
    EXPECT_EQ(answered, (std::vector<Key>{Key::Back, Key::Enter}));
    // Only the first four entries matter here, as the step is logged after them. Each key goes to
    // the answer and then to the entities before the next key is taken.
    const std::vector<std::string> keys(g_log.begin(), g_log.begin() + 4);
    EXPECT_EQ(keys, (std::vector<std::string>{"answer", "p:key", "answer", "p:key"}));
}

TEST_F(EngineTest, AReplacedPathKeepsItsFollowersOnTheTrackTheyStarted) {
    assets::PathPoint line[] = {{0, 0}, {100, 0}};
    eng.register_path("track", assets::Path{"track", false, false, line, 2});
    auto& early = eng.create<Probe>(0, 0);
    early.follow_path("track", 10, true, PathEnd::Stop);
    step();
    step();
    EXPECT_NEAR(early.x, 20, 1e-9);

    assets::PathPoint down[] = {{0, 50}, {0, 250}};
    eng.register_path("track", assets::Path{"track", false, false, down, 2});
    auto& late = eng.create<Probe>(0, 0);
    late.follow_path("track", 10, true, PathEnd::Stop);
    // early has gone 20, and nine more moves of 10 would make 110, so it stops at the line's end,
    // 100. late goes 90 down from (0, 50), which is y = 140.
    for (int i = 0; i < 9; ++i) step();
    EXPECT_NEAR(early.x, 100, 1e-9) << "the first follower finished the line it started on";
    EXPECT_NEAR(early.y, 0, 1e-9);
    EXPECT_FALSE(early.on_path());
    EXPECT_NEAR(late.x, 0, 1e-9) << "a new follower takes the new track";
    EXPECT_NEAR(late.y, 140, 1e-9);
    EXPECT_EQ(eng.path("track")->length(), 200);
}

TEST_F(EngineTest, NamesNotFoundAreNotedAsMisses) {
    // The record of misses outlives a single engine. Clearing it after the fixture has started
    // "one" drops anything noted there, and clearing it again at the end keeps these entries out
    // of later tests.
    assets::clear_misses();
    EXPECT_EQ(eng.create("no_such_kind", 0, 0), nullptr);
    auto& p = eng.create<Probe>(0, 0);
    p.set_sprite("no_such_sprite");
    p.set_sprite("no_such_sprite");
    p.follow_path("no_such_path", 1, true, PathEnd::Stop);
    eng.goto_scene("two");  // these scenes have no layouts
    step();
    struct Want {
        const char* what;
        const char* name;
        int count;
    };
    // Entries come in the order first noted, and a repeat raises the count instead of adding an
    // entry: the sprite was asked for twice.
    const Want want[] = {
        {"kind", "no_such_kind", 1}, {"sprite", "no_such_sprite", 2}, {"path", "no_such_path", 1}, {"layout", "two", 1}};
    const auto got = assets::misses();
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].what, want[i].what);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].count, want[i].count);
    }
    assets::clear_misses();
    EXPECT_TRUE(assets::misses().empty());
}

TEST_F(EngineTest, HandlesNeverComeBackAfterASceneChange) {
    const Handle h = eng.create<Probe>(0, 0).handle();
    eng.restart_scene();
    step();
    EXPECT_EQ(eng.get(h), nullptr);
    // The new probe is the first entity made after the restart, just as the old one was in its
    // scene, yet its handle must differ; otherwise an old handle would reach an unrelated entity.
    EXPECT_NE(eng.create<Probe>(0, 0).handle(), h);
}

}  // namespace
}  // namespace orb::engine
