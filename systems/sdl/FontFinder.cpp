/*
 * Asks fontconfig for its best match to a sans-serif Japanese pattern, after the configuration's
 * and the default substitutions. It reports the match's file and face index, and marks the font
 * Japanese only when its character set holds each of the game's non-ASCII characters. Patterns are
 * freed by unique_ptr when they go out of scope.
 */
#include "systems/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace gfx {

namespace {

// Every character the title screen and the banners use beyond ASCII.
constexpr FcChar32 kGameCharacters[] = {
    U'ペ', U'タ', U'リ', U'コ', U'ン', U'ズ', U'ミ', U'ゼ', U'ル', U'ポ',
    U'対', U'戦', U'制', U'作', U'\u3000', U'\uFF5E',
};

bool coversGameCharacters(FcPattern* font) {
    FcCharSet* charset = nullptr;
    // A match with no character set counts as not covering the game's text.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
    for (FcChar32 c : kGameCharacters) {
        if (!FcCharSetHasChar(charset, c)) return false;
    }
    return true;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

std::optional<FontChoice> findJapaneseFont(FcConfig* config) {
    Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja")));
    if (!wanted) return std::nullopt;
    FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, wanted.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;

    FontChoice choice;
    // `file` points into `match`, so it is copied into the string before `match` is freed.
    choice.file = reinterpret_cast<const char*>(file);
    // The result is not checked, so the index keeps its default 0 unless fontconfig writes one.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &choice.index);
    choice.japanese = coversGameCharacters(match.get());
    return choice;
}

}  // namespace gfx
