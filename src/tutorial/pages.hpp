// The text pages read before the demonstration: the page picture `tutorial` (its frame is the
// page), the page text `text_tuto` and the fox `dibujarp` at the top of the page.
//
// Where they show: on a visit while the tutorial flag is 0 (the first start, or the options'
// button turning the tutorial back on) the pages come first, one tap turning each page; a
// tap on the last one starts the demonstration. With the flag at 1 the demonstration starts
// at once. The tick button leaves from the pages as well, so a player who knows the game can
// skip everything.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::tutorial {

class Tutorial final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "tutorial";
    Tutorial() : Entity(kKind) {}

    static constexpr int kPages = 5;

    void on_create(Ctx& c) override;
    void on_global_release(Ctx& c, double x, double y) override;

private:
    void finish(Ctx& c);
};

class TextTuto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "text_tuto";
    TextTuto() : Entity(kKind) {}

    // The page shown now (the page picture's frame), in the current language.
    std::string_view page(const Ctx& c) const;

    void on_create(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

class Dibujarp final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "dibujarp";
    Dibujarp() : Entity(kKind) {}

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::tutorial
