// What the games service and the share link need from the deployment: the identifier behind
// every achievement and leaderboard key, the social network's web address, the account the
// share mentions and the picture link of animals 1 to 26.
//
// The game carries its own values (assets/texts/services_config.txt); a deployment can give a
// file of the same form at start, which replaces them key by key. The form, one entry a
// line:
//
//   # a comment
//   logro_animal_1 = some.identifier
//   share_site = https://example.org
//
// A fault never stops the game: a file that cannot be read (with the system's reason), a line
// that is not an entry, an unknown key or a value of the wrong form is reported on one line
// naming the file and the line, and a key the file lacks is reported by name; whatever is
// missing or refused keeps the built-in value. A file of anything but entries (a log, a
// binary file) would fault on every line, so past the first kShownFaults faults one line says
// how many more there were. A UTF-8 byte-order mark at the top, as editors write, is skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orb::services {

// The animals that have a picture link of their own; any other uses animal 1's.
inline constexpr int kPictureLinks = 26;

// The largest file read. The built-in one, every key with its comments, is under 5 KB, and
// every key with the longest identifier a service takes is under 20 KB; a larger file is no
// configuration and is refused whole.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{64} << 10;
// The longest line, and the longest value (an identifier is shorter still, see
// platform::kMaxServiceIdBytes): a value taken, written again as `key = value`, always makes
// a line short enough to be taken again.
inline constexpr std::size_t kMaxConfigLineBytes = 1024;
inline constexpr std::size_t kMaxConfigValueBytes = 512;
// The faults reported one by one; the rest are counted on one line after them.
inline constexpr int kShownFaults = 10;

class ServicesConfig {
public:
    // The built-in values (an empty configuration if the built-in text were broken, which a
    // test rules out).
    ServicesConfig();

    // The identifier of a games-service key; empty for a key that is not one.
    std::string_view id(std::string_view key) const;
    // Scheme and host, without a final "/": "https://twitter.com".
    std::string_view site() const;
    // The account the share mentions, without the at sign.
    std::string_view account() const;
    // The picture link of an animal; animals outside 1..26 use animal 1's.
    std::string_view picture(int animal) const;

    // Every value by its key, for the tests and the reports.
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

    // Reads a configuration text over these values. `name` names the text in the reports;
    // each fault is one line on `err`, up to kShownFaults of them, and one more line counts
    // the faults past those. Returns how many faults there were.
    int read(std::string_view text, std::string_view name, std::ostream& err);
    // Reads a deployment's file; a file that cannot be read, or is larger than
    // kMaxConfigBytes, is one report giving the reason.
    int read_file(const std::string& path, std::ostream& err);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Every key a configuration gives, in the order of the built-in file.
const std::vector<std::string>& config_keys();
// The keys of the games-service identifiers alone (both achievement families, the three
// leaderboards).
bool is_identifier_key(std::string_view key);

}  // namespace orb::services
