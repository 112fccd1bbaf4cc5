// The four sound effects: valid 16-bit mono PCM wave files at 22,050 Hz of the stated lengths,
// normalised, silent at both ends, each with the shape of its sound.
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

struct TSoundCase {
    const char* Name;
    double MinSeconds;
    double MaxSeconds;
};

TEST(WaveFiles, AreNormalisedPcmOfTheirLengthWithoutClicks) {
    const TSoundCase cases[] = {
        {"chord", 0.4, 0.7}, {"ouch", 0.15, 0.5}, {"bugle", 0.5, 1.2}, {"gong", 1.3, 2.0}};
    for (const TSoundCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<int16_t> s = ReadWave(c.Name);
        ASSERT_FALSE(s.empty());
        const double seconds = static_cast<double>(s.size()) / 22050.0;
        EXPECT_GE(seconds, c.MinSeconds);
        EXPECT_LE(seconds, c.MaxSeconds);
        int peak = 0;
        for (int16_t v : s) {
            peak = std::max(peak, std::abs(int(v)));
        }
        EXPECT_GT(peak, 32767 * 7 / 10) << "normalised";
        EXPECT_LT(peak, 32767) << "never clipped";
        // Faded in and out: the first and last samples are close to silence.
        EXPECT_LT(std::abs(int(s.front())), 330);
        EXPECT_LT(std::abs(int(s.back())), 330);
    }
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
