#pragma once
// The sample set's movies ("Movie/opening.avi", "Movie/ending.avi") and sound
// effects: the game plays effects from "se001.wav" to "se058.wav" (its 58
// effects, each file name once).
#include <string>

namespace vkkit {

enum { kSampleSoundEffects = 58 };
std::string SampleSoundEffectName(int n);  // n 1-58

} // namespace vkkit
