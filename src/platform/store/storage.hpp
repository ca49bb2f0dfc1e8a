// Where the save file's text lives: a file on disk, browser storage, or memory in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orb::store {

class Storage {
public:
    virtual ~Storage() = default;
    // The whole stored text, or nullopt when nothing has been stored yet (or it cannot be read).
    virtual std::optional<std::string> read() = 0;
    // Replaces the stored text as one step: a reader (or a process killed at any instant)
    // sees either the old or the new text, never a mix. Returns false on failure.
    virtual bool replace(std::string_view text) = 0;
    // Puts what was replaced on durable storage (fsync). Called at scene changes and on quit.
    virtual void flush() {}
};

class MemoryStorage final : public Storage {
public:
    std::optional<std::string> read() override { return text_; }
    bool replace(std::string_view text) override {
        text_ = std::string(text);
        ++writes_;
        return true;
    }
    const std::optional<std::string>& text() const { return text_; }
    void set_text(std::optional<std::string> t) { text_ = std::move(t); }
    int writes() const { return writes_; }

private:
    std::optional<std::string> text_;
    int writes_ = 0;
};

// A file on disk. replace() writes "<path>.tmp" beside it and renames it over the file;
// flush() fsyncs the file and its folder. The folder must exist; it is created if missing.
class FileStorage final : public Storage {
public:
    explicit FileStorage(std::string path);
    std::optional<std::string> read() override;
    bool replace(std::string_view text) override;
    void flush() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool dirty_ = false;
};

}  // namespace orb::store
