/*
 * Hands each built-in effect to the page under its place in kEffects when constructed, then plays
 * one by that same index once the file name at the end of a requested path matches its table
 * entry. The index is the only link between the load and play calls, so the table's order must
 * stay fixed.
 */
#include "systems/web/audio/WebEffectPlayer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "systems/web/audio/WebAudioCalls.h"

// Generated at build time from assets/ (cmake/EmbedFile.cmake).
namespace embedded {
extern const unsigned char koe_mp3[];
extern const std::size_t koe_mp3_size;
extern const unsigned char don_mp3[];
extern const std::size_t don_mp3_size;
}  // namespace embedded

namespace sound {

namespace {

struct Effect {
    const char* name;
    const unsigned char* bytes;
    const std::size_t& size;
};

const Effect kEffects[] = {
    {"koe.WAV", embedded::koe_mp3, embedded::koe_mp3_size},
    {"don.WAV", embedded::don_mp3, embedded::don_mp3_size},
};

}  // namespace

WebEffectPlayer::WebEffectPlayer() {
    for (int i = 0; i < static_cast<int>(std::size(kEffects)); ++i) {
        petari_audio_effect_load(i, kEffects[i].name, kEffects[i].bytes, kEffects[i].size);
    }
}

void WebEffectPlayer::play(const std::string& path) {
    // Either separator counts, so "sounds\koe.WAV" and "a/koe.WAV" both give "koe.WAV"; a path
    // with neither is taken whole, and matching is exact and case-sensitive.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string::npos ? std::string_view(path)
                                                             : std::string_view(path).substr(slash + 1);
    for (int i = 0; i < static_cast<int>(std::size(kEffects)); ++i) {
        if (name == kEffects[i].name) {
            petari_audio_effect_play(i);
            return;
        }
    }
}

}  // namespace sound
