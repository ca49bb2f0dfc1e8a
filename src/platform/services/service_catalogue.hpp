// What the local games service shows for each identifier: a name and a one-line description
// in Spanish and English for every achievement, and each leaderboard's name. A phone's service
// keeps these in its own console; here they are a text of the assets (services_catalogue),
// one entry a line, fields split by '|':
//
//   achievement | IDENTIFIER | nombre | descripción | name | description
//   leaderboard | IDENTIFIER | nombre | name
//
// Blank lines and lines starting with '#' are skipped. Reading never fails: a line that
// cannot be read is skipped and noted in `problems`, the rest still counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb::platform {

enum class ServiceLanguage { Spanish, English };

struct CatalogueEntry {
    std::string id;
    std::string name_es, description_es;
    std::string name_en, description_en;  // the leaderboards have names only

    std::string_view name(ServiceLanguage l) const { return l == ServiceLanguage::Spanish ? name_es : name_en; }
    std::string_view description(ServiceLanguage l) const {
        return l == ServiceLanguage::Spanish ? description_es : description_en;
    }
};

struct ServiceCatalogue {
    std::vector<CatalogueEntry> achievements;  // in the order the views show them
    std::vector<CatalogueEntry> leaderboards;
    std::vector<std::string> problems;  // "line N: what is wrong", one per skipped line

    static ServiceCatalogue parse(std::string_view text);
    // The catalogue of the assets (empty when the assets lack it).
    static const ServiceCatalogue& built_in();

    const CatalogueEntry* achievement(std::string_view id) const;
    const CatalogueEntry* leaderboard(std::string_view id) const;
};

}  // namespace orb::platform
