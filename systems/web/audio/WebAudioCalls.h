#pragma once
// The page's half of the game's sound (web-audio.js), as the C++ side calls it.

#include <cstddef>
#include <cstdint>

extern "C" {
// Effects: decoded once, in the background; one sounds at a time.
void petari_audio_effect_load(int index, const char* name, const std::uint8_t* bytes, std::size_t size);
void petari_audio_effect_play(int index);

// The tune's recording: fetched and decoded in the background from url;
// *endedFlag becomes 1 when it has played to its end, 0 again on a rewind.
void petari_audio_tune_load(const char* url, std::int32_t* endedFlag);
int petari_audio_tune_missing();  // 1 once the recording is known not to play
void petari_audio_tune_play();    // from where it stands
void petari_audio_tune_pause();
void petari_audio_tune_rewind();  // paused, at the start

// 1 on the screens where the sound may rest once silent, 0 in a match.
void petari_audio_allow_rest(int allowed);
}
