/*
 * Compares this copy's new text with its last one and lays only the differences over what the
 * inner storage holds now.
 */
#include "platform/store/merging_storage.hpp"

#include "platform/store/ini.hpp"

namespace orb::store {

std::string merge_changes(std::string_view before, std::string_view after, std::string_view stored) {
    const IniDocument was = IniDocument::parse(before);
    const IniDocument now = IniDocument::parse(after);
    IniDocument out = IniDocument::parse(stored);
    now.each([&](std::string_view section, std::string_view key, std::string_view value) {
        // A key absent from `before` yields nullopt, unequal even to an empty value, so new keys
        // are set too.
        if (was.get(section, key) != std::optional<std::string_view>(value)) out.set(section, key, value);
    });
    return out.serialize();
}

std::optional<std::string> MergingStorage::read() {
    Loaded l = load();
    if (l.status != Loaded::Status::Ok) return std::nullopt;
    return std::move(l.text);
}

Loaded MergingStorage::load() {
    Loaded l = inner_->load();
    // An unreadable load keeps the earlier base for later comparisons.
    if (l.status != Loaded::Status::Unreadable) mine_ = l.text;
    return l;
}

bool MergingStorage::replace(std::string_view text) {
    const Loaded now = inner_->load();
    if (now.status == Loaded::Status::Unreadable) return false;  // another copy's progress, unseen
    const std::string merged = merge_changes(mine_, text, now.text);
    // Keeping `merged` instead would make another copy's b=5 differ from this copy's stale b=1,
    // and the next replace would put 1 back.
    mine_ = std::string(text);
    return inner_->replace(merged);
}

}  // namespace orb::store
