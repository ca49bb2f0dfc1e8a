// Two copies of the game writing one save at once, as two tabs of a browser that cannot make
// one of them the writer do: each copy stores only what it changed, so neither puts its stale
// copy of the other's keys back.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/ini.hpp"
#include "platform/store/merging_storage.hpp"
#include "platform/store/storage.hpp"

namespace orb {
namespace {

// The one stored text both copies see, as the browser's local storage is for two tabs.
class SharedText final : public store::Storage {
public:
    explicit SharedText(std::optional<std::string>& text) : text_(text) {}
    std::optional<std::string> read() override { return text_; }
    bool replace(std::string_view text) override {
        text_ = std::string(text);
        return true;
    }

private:
    std::optional<std::string>& text_;
};

// One copy of the game on the shared text, through the merging store.
struct Copy {
    Copy(std::optional<std::string>& shared, std::string scene)
        : store(std::make_unique<SharedText>(shared)) {
        GameConfig cfg;
        cfg.seed = 1;
        cfg.start_scene = std::move(scene);
        game = std::make_unique<Game>(store, device, games, nullptr, cfg);
        step();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game->frame(input, canvas);
            input.clear();
        }
    }
    void tap(double x, double y) {
        input.push_back({engine::InputEvent::Type::Press, x, y});
        step();
        input.push_back({engine::InputEvent::Type::Release, x, y});
        step();
    }
    void tap_on(std::string_view kind) {
        engine::Entity* e = game->engine().first(kind);
        ASSERT_NE(e, nullptr) << "no " << kind;
        const auto b = *e->bbox();
        tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }

    store::MergingStorage store;
    platform::RecordingDevice device;
    platform::RecordingGamesService games;
    std::unique_ptr<Game> game;
    render::Canvas canvas;
    std::vector<engine::InputEvent> input;
};

std::optional<std::string> stored(const std::optional<std::string>& text, std::string_view section, std::string_view key) {
    if (!text) return std::nullopt;
    // The value is a view into the document: it is copied while the document lives.
    const store::IniDocument doc = store::IniDocument::parse(*text);
    const auto v = doc.get(section, key);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

TEST(SharedSave, EachCopyStoresOnlyWhatItChangedAndKeepsTheOthers) {
    std::optional<std::string> shared = std::string("[Juego]\nIdioma=\"2\"\nTutorial=\"1\"\n[pixeles]\nomni=\"MTI=\"\n");
    Copy a(shared, "Men_");
    Copy b(shared, "config");  // read the same save: from now on each holds a copy of it

    // A starts a game: a tap on the menu's sky, and the run it falls into counts it.
    a.step(40);
    a.tap(240, 200);
    for (int i = 0; i < 200 && a.game->engine().scene() != "r_inicio"; ++i) a.step();
    ASSERT_EQ(a.game->engine().scene(), "r_inicio");
    ASSERT_EQ(stored(shared, "kova", "tp"), "MQ==");
    // B, whose copy still has no game played, switches the sound on.
    b.tap_on("music");
    EXPECT_EQ(stored(shared, "conf", "sonido"), "1");
    EXPECT_EQ(stored(shared, "kova", "tp"), "MQ==") << "B's stale copy did not take A's game back";

    // A plays its run to the end and books it; B's sound stays, and so does every key A
    // never changed.
    for (int i = 0; i < 20000 && a.game->engine().exists("personaje"); ++i) a.step();
    ASSERT_FALSE(a.game->engine().exists("personaje")) << "the run never ended";
    a.step();
    EXPECT_EQ(stored(shared, "kova", "muertes"), "MQ==");
    EXPECT_EQ(stored(shared, "conf", "sonido"), "1") << "A's stale copy did not switch B's sound back off";
    EXPECT_EQ(stored(shared, "Juego", "Idioma"), "2");

    // Both copies now changed the same key: the later write wins it, and only it.
    b.tap_on("music");
    a.game->engine().goto_scene("config");
    a.step();
    a.tap_on("music");
    EXPECT_EQ(stored(shared, "conf", "sonido"), "1") << "A switched it on last";
    EXPECT_EQ(stored(shared, "kova", "muertes"), "MQ==");
}

}  // namespace
}  // namespace orb
