// The speaker and the clock: tones, built-in effects, music strings, pauses
// of whole ticks and the calibrated millisecond delay. Every routine leaves
// the speaker off.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

void SpeakerTone(int frequency, int ticks);
void SoundEffect(int effect);
void TickPause(int ticks);
std::int32_t LoopsPerTick();
void MsDelay(int ms, std::int32_t calibration);
void PlayMusic(std::string_view music);

// The timer divisor that sounds a frequency (whole-number division).
int SpeakerDivisor(int frequency);

}  // namespace console
