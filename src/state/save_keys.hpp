// The table of every key the game keeps in its save file: its section, its key, the form its
// value is stored in, and what it reads as while missing. Game code names a key by its
// constant here and never spells a section or key itself, so a key is written and read the
// same way everywhere.
//
// An encoded key's default is stored here as the number it stands for: "MA==" is 0, "MQ==" 1.
#pragma once

#include <array>
#include <string_view>

namespace orb::state {

enum class KeyForm {
    Encoded,  // Base64 of the number's decimal text: amounts, counts, scores, selections
    Plain,    // the decimal text itself: flags and small settings
};

struct SaveKey {
    std::string_view section;
    std::string_view key;
    KeyForm form;
    double fallback;  // what a missing or unreadable value reads as
};

// Keys numbered first..last in one section, each named by its number's decimal text ("7").
struct SaveKeyFamily {
    std::string_view section;
    KeyForm form;
    double fallback;
    int first;
    int last;
};

namespace keys {

inline constexpr SaveKey kSelectedAnimal{"kova", "personaje", KeyForm::Encoded, 1};
inline constexpr SaveKey kTotalScore{"kova", "totalpuntos", KeyForm::Encoded, 0};  // all runs' scores
inline constexpr SaveKey kGamesPlayed{"kova", "tp", KeyForm::Encoded, 0};          // runs started
inline constexpr SaveKey kDeaths{"kova", "muertes", KeyForm::Encoded, 0};          // and absorbed hits
inline constexpr SaveKey kBestScore{"puntos", "max", KeyForm::Encoded, 1};         // 1, not 0, while missing
inline constexpr SaveKey kBluePixels{"pixeles", "azul", KeyForm::Encoded, 0};
inline constexpr SaveKey kYellowPixels{"pixeles", "amarillo", KeyForm::Encoded, 0};
inline constexpr SaveKey kRedPixels{"pixeles", "rojo", KeyForm::Encoded, 0};
inline constexpr SaveKey kBlackPixels{"pixeles", "negro", KeyForm::Encoded, 0};
inline constexpr SaveKey kOmniblocks{"pixeles", "omni", KeyForm::Encoded, 0};
inline constexpr SaveKey kExperience{"exp", "tot", KeyForm::Encoded, 0};
inline constexpr SaveKey kExperienceMigrated{"exp", "tom", KeyForm::Plain, 0};  // 1 once start-up ran
inline constexpr SaveKey kSound{"conf", "sonido", KeyForm::Plain, 0};           // 1 on; a new save is silent
inline constexpr SaveKey kLanguage{"Juego", "Idioma", KeyForm::Plain, 0};       // 0 none yet, 1 es, 2 en
inline constexpr SaveKey kTutorialSeen{"Juego", "Tutorial", KeyForm::Plain, 0};
inline constexpr SaveKey kVibration{"conf", "vibracion", KeyForm::Plain, 1};     // haptics: 1 on, 0 off

// Highest bought level of powers 1 to 4 (0 or 1: only level 1 owned).
inline constexpr SaveKeyFamily kPowerBought{"poderes", KeyForm::Encoded, 0, 1, 4};
// Level of powers 1 to 4 chosen on the powers screen (0: level 1).
inline constexpr SaveKeyFamily kPowerChosen{"poderes_act", KeyForm::Encoded, 0, 1, 4};
// Unlock flag of animals 1 to 39: 1 unlocked. Only 1 is ever written.
inline constexpr SaveKeyFamily kUnlocked{"desbloqueado", KeyForm::Plain, 0, 1, 39};

inline constexpr std::array kAll{
    kSelectedAnimal, kTotalScore, kGamesPlayed, kDeaths,     kBestScore,          kBluePixels,
    kYellowPixels,   kRedPixels,  kBlackPixels, kOmniblocks, kExperience,         kExperienceMigrated,
    kSound,          kLanguage,   kTutorialSeen, kVibration,
};
inline constexpr std::array kAllFamilies{kPowerBought, kPowerChosen, kUnlocked};

}  // namespace keys

}  // namespace orb::state
