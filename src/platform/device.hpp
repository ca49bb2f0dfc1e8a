// What the game asks of the device it runs on, beyond drawing, sound and input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orb::platform {

class Device {
public:
    virtual ~Device() = default;
    // On: the screen may dim and lock as usual. Off: keep the screen awake (during a run).
    virtual void set_power_saving(bool on) = 0;
    // Fresh unpredictable seed for scene set-ups that re-seed; nullopt where runs must repeat
    // exactly (headless), and the game derives the seed from its own.
    virtual std::optional<std::uint64_t> entropy() = 0;
    // Opens a web address in the system browser.
    virtual void open_url(std::string_view url) = 0;
};

// A device that does nothing and remembers what it was asked, for headless runs and tests.
class RecordingDevice final : public Device {
public:
    void set_power_saving(bool on) override { power_saving = on; }
    std::optional<std::uint64_t> entropy() override { return std::nullopt; }
    void open_url(std::string_view url) override { last_url = std::string(url); }

    std::optional<bool> power_saving;
    std::string last_url;
};

}  // namespace orb::platform
