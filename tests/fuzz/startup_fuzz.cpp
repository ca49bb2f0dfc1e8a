// The real start-up and a few frames from any save text: no crash, no sanitizer report, and
// whatever the text held, the stored file afterwards has the fox unlocked and the
// experience migration done, and reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/game.hpp"
#include "platform/services/recording_games_service.hpp"
#include "platform/store/ini.hpp"
#include "platform/store/storage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;  // bigger texts only repeat what the small ones reach
    orb::store::MemoryStorage storage;
    storage.set_text(std::string(reinterpret_cast<const char*>(data), size));
    {
        orb::platform::RecordingDevice device;
        orb::platform::RecordingGamesService games;
        orb::GameConfig cfg;
        cfg.seed = size;
        orb::Game game(storage, device, games, nullptr, cfg);
        orb::render::Canvas canvas;
        for (int i = 0; i < 3; ++i) game.step({});
        game.draw(canvas);
    }
    if (!storage.text()) std::abort();
    const auto doc = orb::store::IniDocument::parse(*storage.text());
    if (doc.get("exp", "tom") != std::string_view("1")) std::abort();
    if (doc.get("desbloqueado", "1") != std::string_view("1")) std::abort();
    if (doc.serialize() != *storage.text() && storage.writes() > 0) std::abort();
    return 0;
}
