// The four sound effects: valid 16-bit mono PCM wave files at 22,050 Hz of the stated lengths, of
// one loudness (whole-file RMS), without clicks, silent at both ends, each with the shape of its
// sound.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}

uint16_t LE16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The samples of a canonical PCM wave file; any deviation from the stated format fails the test.
std::vector<int16_t> ReadWave(const std::string& name) {
    const std::vector<uint8_t> b = ReadBytes(ProgramDir() / (name + ".wav"));
    std::vector<int16_t> samples;
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) {
        return samples;
    }
    EXPECT_TRUE(TagAt(b, 0, "RIFF"));
    EXPECT_EQ(LE32(b, 4), b.size() - 8);
    EXPECT_TRUE(TagAt(b, 8, "WAVE"));
    EXPECT_TRUE(TagAt(b, 12, "fmt "));
    EXPECT_EQ(LE32(b, 16), 16u);
    EXPECT_EQ(LE16(b, 20), 1) << "PCM";
    EXPECT_EQ(LE16(b, 22), 1) << "mono";
    EXPECT_EQ(LE32(b, 24), 22050u);
    EXPECT_EQ(LE32(b, 28), 44100u);
    EXPECT_EQ(LE16(b, 32), 2);
    EXPECT_EQ(LE16(b, 34), 16);
    EXPECT_TRUE(TagAt(b, 36, "data"));
    EXPECT_EQ(LE32(b, 40), b.size() - 44);
    for (size_t at = 44; at + 1 < b.size(); at += 2) {
        samples.push_back(static_cast<int16_t>(LE16(b, at)));
    }
    return samples;
}

// Zero crossings a second over a stretch: a measure of the pitch that is heard.
double CrossingRate(const std::vector<int16_t>& s, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    }
    return crossings * 22050.0 / static_cast<double>(to - from);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

double Decibels(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0);
}

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(int(s[i])));
    }
    return peak;
}

// How far the sound jumps out of its own high band anywhere: the peak of the second difference
// (which stresses high frequencies) in each 2 ms, over its RMS in the 60 ms around. A steady tone,
// a glide or a noisy strike stays below ClickLimit; a step in the wave, a note cut or started
// while loud, is a broadband spike far above it.
constexpr double ClickLimit = 6.0;

double ClickScore(const std::vector<int16_t>& s) {
    std::vector<double> d;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        d.push_back(double(s[i + 1]) - 2.0 * s[i] + s[i - 1]);
    }
    const size_t block = 44;   // 2 ms
    const size_t around = 661; // 30 ms
    double worst = 0.0;
    for (size_t at = 0; at < d.size(); at += block) {
        double peak = 0.0;
        for (size_t i = at; i < std::min(at + block, d.size()); ++i) {
            peak = std::max(peak, std::abs(d[i]));
        }
        const size_t from = at > around ? at - around : 0;
        const size_t to = std::min(at + block + around, d.size());
        double sum = 0.0;
        for (size_t i = from; i < to; ++i) {
            sum += d[i] * d[i];
        }
        // A floor of -90 dBFS, so that a near-silent stretch does not count its dither as clicks.
        const double rms = std::max(std::sqrt(sum / static_cast<double>(to - from)), 1.0);
        worst = std::max(worst, peak / rms);
    }
    return worst;
}

struct TSoundCase {
    const char* Name;
    double MinSeconds;
    double MaxSeconds;
};

TEST(WaveFiles, AreOfTheirLengthsAndOneLoudnessUnclippedAndSilentAtTheEnds) {
    const TSoundCase cases[] = {
        {"chord", 0.4, 0.7}, {"ouch", 0.15, 0.5}, {"bugle", 0.5, 1.2}, {"gong", 0.8, 3.5}};
    double loudest = -200.0;
    double quietest = 0.0;
    for (const TSoundCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<int16_t> s = ReadWave(c.Name);
        ASSERT_GT(s.size(), 2205u);
        const double seconds = static_cast<double>(s.size()) / 22050.0;
        EXPECT_GE(seconds, c.MinSeconds);
        EXPECT_LE(seconds, c.MaxSeconds);
        EXPECT_LT(Peak(s, 0, s.size()), 32767) << "never clipped";
        const double rms = Decibels(Rms(s, 0, s.size()));
        loudest = std::max(loudest, rms);
        quietest = std::min(quietest, rms);
        // Faded in; faded out to silence: the last 20 ms below -60 dBFS.
        EXPECT_LT(std::abs(int(s.front())), 330);
        EXPECT_LT(Decibels(Peak(s, s.size() - 441, s.size())), -60.0);
    }
    EXPECT_LE(loudest - quietest, 2.0)
        << "whole-file RMS from " << quietest << " to " << loudest << " dBFS";
    EXPECT_GT(quietest, -24.0) << "loud enough to hear beside the game";
}

TEST(WaveFiles, NoSoundClicksAndTheClickMeasureFindsAStep) {
    for (const char* name : {"chord", "ouch", "bugle", "gong"}) {
        EXPECT_LT(ClickScore(ReadWave(name)), ClickLimit) << name;
    }
    // The fault the measure is for: a loud note cut off in the middle of a wave, then the next
    // one begun, as notes joined end to end without a crossfade do.
    std::vector<int16_t> cut;
    for (int i = 0; i < 4410; ++i) {
        const double f = i < 2205 ? 392.0 : 523.25;
        cut.push_back(static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * f * i / 22050.0) *
                                           (i < 2205 ? 1.0 : 0.5)));
    }
    EXPECT_GT(ClickScore(cut), ClickLimit);
}

TEST(WaveFiles, TheGongDiesAwayOnItsOwn) {
    const std::vector<int16_t> gong = ReadWave("gong");
    // Below -50 dBFS over its last 100 ms, and already quiet (below -30 dBFS) over the 100 ms that
    // end half a second before: the decay, not a fade, brings it down.
    EXPECT_LT(Decibels(Peak(gong, gong.size() - 2205, gong.size())), -50.0);
    const size_t half = gong.size() - 11025;
    EXPECT_LT(Decibels(Peak(gong, half - 2205, half)), -30.0);
}

TEST(WaveFiles, EachSoundHasItsShape) {
    const std::vector<int16_t> ouch = ReadWave("ouch");
    const size_t q = ouch.size() / 4;
    EXPECT_GT(CrossingRate(ouch, 0, q), 1.5 * CrossingRate(ouch, 3 * q, ouch.size()))
        << "ouch falls";

    const std::vector<int16_t> bugle = ReadWave("bugle");
    const size_t n = static_cast<size_t>(0.1 * 22050);
    const size_t last = static_cast<size_t>(0.4 * 22050);
    EXPECT_GT(CrossingRate(bugle, last, last + n), 1.5 * CrossingRate(bugle, 0, n))
        << "bugle rises";

    const std::vector<int16_t> gong = ReadWave("gong");
    const size_t w = static_cast<size_t>(0.25 * 22050);
    const double start = Rms(gong, 0, w);
    const double middle = Rms(gong, gong.size() / 2 - w / 2, gong.size() / 2 + w / 2);
    const double end = Rms(gong, gong.size() - w, gong.size());
    EXPECT_LT(middle, start);
    EXPECT_LT(end, middle);
    EXPECT_GT(middle, 0.05 * start) << "a long decay, not a click";
}

} // namespace
