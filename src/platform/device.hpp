// What the game asks of the device it runs on, beyond drawing, sound and input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // A short pulse of the phone's vibration or a game controller's rumble, where there is
    // one; nothing elsewhere.
    virtual void vibrate(int ms) { (void)ms; }
    // The last address open_url() was given, where the device keeps it for the reports
    // (the headless state); nullopt before any, or where it does not keep it.
    virtual std::optional<std::string> last_opened() const { return std::nullopt; }
};

// A device that does nothing and remembers what it was asked, for headless runs and tests.
class RecordingDevice final : public Device {
public:
    void set_power_saving(bool on) override { power_saving = on; }
    std::optional<std::uint64_t> entropy() override { return std::nullopt; }
    void open_url(std::string_view url) override { last_url = std::string(url); }
    void vibrate(int ms) override { pulses.push_back(ms); }
    std::optional<std::string> last_opened() const override {
        return last_url.empty() ? std::nullopt : std::optional<std::string>(last_url);
    }

    std::optional<bool> power_saving;
    std::string last_url;
    std::vector<int> pulses;  // every vibration asked for, in milliseconds
};

}  // namespace orb::platform
