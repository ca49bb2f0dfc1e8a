// The save file's text in the browser's local storage, under one key. A local-storage write
// replaces the whole value in one step, which is the atomic replacement the game asks for;
// there is nothing to flush.
#pragma once

#include <string>

#include "platform/store/storage.hpp"

namespace orb::web {

class LocalStorage final : public store::Storage {
public:
    explicit LocalStorage(std::string key) : key_(std::move(key)) {}
    std::optional<std::string> read() override;
    bool replace(std::string_view text) override;

private:
    std::string key_;
};

}  // namespace orb::web
