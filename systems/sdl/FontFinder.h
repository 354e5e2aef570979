#pragma once
// Finding the font for the playfield's text the way Linux programs do:
// fontconfig's best match for a sans-serif Japanese font.

#include <optional>
#include <string>

struct _FcConfig;

namespace gfx {

struct FontChoice {
    std::string file;
    int index = 0;        // face within the file (a .ttc holds several)
    bool japanese = false;  // covers every character the game prints
};

// The best match of the given fontconfig configuration (the process's own
// when none is given); nothing when fontconfig knows no font at all.
std::optional<FontChoice> findJapaneseFont(_FcConfig* config = nullptr);

// The Debian package that gives the game its font.
inline constexpr const char* JapaneseFontPackage = "fonts-vlgothic";

}  // namespace gfx
