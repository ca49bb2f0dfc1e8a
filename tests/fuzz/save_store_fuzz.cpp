// The save store on any text: reading never fails, the game's writes read back, every other
// key keeps its text exactly (while the save fits its limit, which it never passes), and the
// file the game writes reads back as itself.
//
// Input: the save's text, then (after the first NUL byte, if any) the writes to make: three
// bytes each (section, key, value), drawn from small name sets so they land on keys the text
// may also hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/store/ini.hpp"
#include "platform/store/storage.hpp"
#include "state/save_file.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

using Key = std::pair<std::string, std::string>;

std::map<Key, std::string> keys_of(const orb::store::IniDocument& doc) {
    std::map<Key, std::string> out;
    doc.each([&](std::string_view s, std::string_view k, std::string_view v) {
        out.emplace(Key{std::string(s), std::string(k)}, std::string(v));
    });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = all.find('\0');
    const std::string text(all.substr(0, nul));
    const std::string_view ops = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);

    // Parsing is stable: what the game writes back reads back as the same document.
    const auto doc = orb::store::IniDocument::parse(text);
    const std::string once = doc.serialize();
    check(orb::store::IniDocument::parse(once).serialize() == once);

    static const char* const kSections[] = {"kova", "exp", "pixeles", "desbloqueado", "", "a b"};
    static const char* const kKeys[] = {"totalpuntos", "tom", "azul", "1", "38", "k"};
    orb::store::MemoryStorage storage;
    storage.set_text(text);
    std::map<Key, std::pair<bool, double>> written;  // plain?, value
    {
        orb::state::SaveFile save(storage);
        save.set_batched(ops.size() % 2 == 0);
        for (std::size_t i = 0; i + 3 <= ops.size(); i += 3) {
            const Key k{kSections[static_cast<unsigned char>(ops[i]) % 6], kKeys[static_cast<unsigned char>(ops[i + 1]) % 6]};
            const double v = static_cast<signed char>(ops[i + 2]) * 1000.0;
            auto f = save.open();
            if (ops[i] & 0x40)
                f.write_plain(k.first, k.second, v);
            else
                f.write_encoded(k.first, k.second, v);
            written[k] = {(ops[i] & 0x40) != 0, v};
            check(((ops[i] & 0x40) ? f.read_plain(k.first, k.second, -1) : f.read_encoded(k.first, k.second, "")) == v);
        }
        save.flush();
    }
    if (written.empty()) return 0;
    check(storage.text().has_value());
    check(storage.text()->size() <= orb::store::kMaxSaveBytes);
    // What follows holds while the save fits its limit; past it, keys the game does not use
    // give way (a few writes of the small names above add well under this much).
    if (once.size() + ops.size() * 32 > orb::store::kMaxSaveBytes) return 0;

    const auto after = orb::store::IniDocument::parse(*storage.text());
    orb::store::MemoryStorage reread;
    reread.set_text(*storage.text());
    orb::state::SaveFile again(reread);
    auto f = again.open();
    for (const auto& [k, form] : written) {
        const auto [plain, v] = form;
        check((plain ? f.read_plain(k.first, k.second, -1) : f.read_encoded(k.first, k.second, "")) == v);
    }
    // Every key the game did not write keeps its text.
    for (const auto& [k, value] : keys_of(doc)) {
        if (written.count(k)) continue;
        const auto now = after.get(k.first, k.second);
        check(now.has_value() && *now == value);
    }
    return 0;
}
