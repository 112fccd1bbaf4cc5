// The game's four sound effects, synthesised: 16-bit mono PCM at 22,050 Hz, all of one loudness,
// faded in and released to silence so that starting or ending them never clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int SoundSampleRate = 22050;

struct TSound {
    std::string Name; // the file is Name + ".wav"
    std::vector<int16_t> Samples;
};

// "chord", "ouch", "bugle" and "gong", in that order.
std::vector<TSound> SynthesiseSounds();

// The bytes of a RIFF WAVE file holding samples as 16-bit mono PCM at SoundSampleRate.
std::vector<uint8_t> WaveFileBytes(const std::vector<int16_t>& samples);
