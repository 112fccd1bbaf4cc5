// Additive synthesis of the four effects. Every sound is built as floating-point samples, shaped by
// its envelope, faded in, released to silence and scaled to one loudness before it is quantised.
#include "assets/Sounds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Every sound is scaled to this whole-file RMS (about -19 dBFS), so that none of the four stands
// out; the gong, whose long decay makes its peak the highest above its RMS, still peaks below
// PeakLimit.
constexpr double TargetRms = 0.11;
constexpr double PeakLimit = 0.95;
constexpr double FadeInSeconds = 0.004;

using TWave = std::vector<double>;

TWave Silence(double seconds) {
    return TWave(static_cast<size_t>(seconds * SoundSampleRate + 0.5), 0.0);
}

double Time(size_t i) {
    return static_cast<double>(i) / SoundSampleRate;
}

// 0 at x <= 0, 1 at x >= 1, a smooth S between.
double SmoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// A note of a few harmonics starting at start (at the given phase): a rise, then an exponential
// decay.
void AddNote(TWave& wave, double start, double frequency, std::initializer_list<double> harmonics,
             double attack, double decay, double gain, double phase = 0.0) {
    const size_t first = static_cast<size_t>(start * SoundSampleRate);
    for (size_t i = 0; first + i < wave.size(); ++i) {
        const double t = Time(i);
        const double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        double value = 0.0;
        int n = 1;
        for (double h : harmonics) {
            value += h * std::sin(2.0 * Pi * frequency * n * t + n * phase);
            ++n;
        }
        wave[first + i] += gain * envelope * value;
    }
}

// A short raised-cosine fade-in against the click of the first sample, and a release over the last
// releaseSeconds: a squared raised cosine, which leaves the last few hundredths of a second
// practically silent however loud the sound still was.
void ShapeEnds(TWave& wave, double releaseSeconds) {
    const size_t fadeIn = static_cast<size_t>(FadeInSeconds * SoundSampleRate);
    const size_t release = static_cast<size_t>(releaseSeconds * SoundSampleRate);
    for (size_t i = 0; i < fadeIn && i < wave.size(); ++i) {
        wave[i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / fadeIn);
    }
    for (size_t i = 0; i < release && i < wave.size(); ++i) {
        const double g = 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / release);
        wave[wave.size() - 1 - i] *= g * g;
    }
}

std::vector<int16_t> Finish(TWave wave, double releaseSeconds) {
    ShapeEnds(wave, releaseSeconds);
    double sum = 0.0;
    double peak = 0.0;
    for (double v : wave) {
        sum += v * v;
        peak = std::max(peak, std::abs(v));
    }
    const double rms = std::sqrt(sum / static_cast<double>(wave.size()));
    const double scale = TargetRms / rms;
    if (peak * scale > PeakLimit) {
        throw std::logic_error("a sound would clip at the common loudness");
    }
    std::vector<int16_t> samples;
    samples.reserve(wave.size());
    for (double v : wave) {
        samples.push_back(static_cast<int16_t>(std::lround(v * scale * 32767.0)));
    }
    return samples;
}

// A soft major triad (C, E, G), its notes struck a few milliseconds apart like a strummed chime.
std::vector<int16_t> Chord() {
    TWave wave = Silence(0.6);
    const double notes[] = {523.25, 659.26, 783.99};
    for (int k = 0; k < 3; ++k) {
        AddNote(wave, 0.02 * k, notes[k], {1.0, 0.25, 0.08}, 0.012, 0.16, 1.0);
    }
    return Finish(std::move(wave), 0.15);
}

// A short tone falling by more than an octave, with a little vibrato: a yelp.
std::vector<int16_t> Ouch() {
    TWave wave = Silence(0.36);
    double phase = 0.0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = Time(i);
        const double frequency = 720.0 * std::pow(260.0 / 720.0, t / 0.36) *
                                 (1.0 + 0.03 * std::sin(2.0 * Pi * 18.0 * t));
        phase += 2.0 * Pi * frequency / SoundSampleRate;
        const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / 0.14);
        wave[i] = envelope *
                  (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase));
    }
    return Finish(std::move(wave), 0.1);
}

// A bugle call rising through the notes of the major chord, the last one held. One oscillator plays
// the whole call: its phase runs on across the notes, each change of pitch is a glide of a few
// milliseconds and each new note is tongued by a smooth dip of the volume, so no join clicks.
std::vector<int16_t> Bugle() {
    TWave wave = Silence(0.9);
    const double notes[] = {392.00, 523.25, 659.26, 783.99};
    const double starts[] = {0.0, 0.11, 0.22, 0.33};
    constexpr double glide = 0.015;
    constexpr double tongue = 0.02; // half the width of the dip around a note's start
    const double harmonics[] = {1.0, 0.7, 0.5, 0.32, 0.2, 0.1};
    double phase = 0.0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = Time(i);
        int k = 0;
        while (k < 3 && t >= starts[k + 1]) {
            ++k;
        }
        double logFrequency = std::log(notes[k]);
        double envelope = std::min(1.0, t / 0.01);
        if (k > 0) {
            const double along = SmoothStep((t - starts[k]) / glide);
            logFrequency = std::log(notes[k - 1]) + (logFrequency - std::log(notes[k - 1])) * along;
        }
        for (int j = 1; j < 4; ++j) {
            const double d = std::abs(t - starts[j]) / tongue;
            if (d < 1.0) {
                envelope *= 1.0 - 0.35 * (0.5 + 0.5 * std::cos(Pi * d));
            }
        }
        if (t > starts[3]) {
            envelope *= std::exp(-(t - starts[3]) / 0.45);
        }
        phase += 2.0 * Pi * std::exp(logFrequency) / SoundSampleRate;
        double value = 0.0;
        for (int n = 0; n < 6; ++n) {
            value += harmonics[n] * std::sin((n + 1) * phase);
        }
        wave[i] = envelope * value;
    }
    return Finish(std::move(wave), 0.2);
}

// A gong: inharmonic partials in close pairs that beat against each other, the high ones blooming
// later and dying sooner, over a light strike. The partials die away on their own to about -40 dB;
// the release only takes the last breath of the hum.
std::vector<int16_t> Gong() {
    TWave wave = Silence(2.6);
    const double base = 118.0;
    const double ratios[] = {1.0, 1.52, 2.03, 2.61, 3.17, 3.98, 4.87, 5.76};
    for (int k = 0; k < 8; ++k) {
        const double attack = 0.006 + 0.12 * k / 7.0;
        const double decay = 0.6 / (1.0 + 0.35 * k);
        const double gain = 1.0 / (1.0 + 1.2 * k);
        // Spread phases keep the partials from all peaking together at the strike.
        const double phase = 2.4 * k;
        AddNote(wave, 0.0, base * ratios[k], {1.0}, attack, decay, gain, phase);
        AddNote(wave, 0.0, base * ratios[k] * 1.004, {1.0}, attack, decay, gain * 0.6, phase + 1.6);
    }
    // The strike: a burst of noise from a fixed generator, so every run gives the same bytes.
    uint32_t state = 12345u;
    for (size_t i = 0; i < wave.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        wave[i] += 0.05 * noise * std::exp(-Time(i) / 0.012);
    }
    return Finish(std::move(wave), 0.5);
}

void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<uint8_t>(tag[k]));
    }
}

} // namespace

std::vector<TSound> SynthesiseSounds() {
    return {{"chord", Chord()}, {"ouch", Ouch()}, {"bugle", Bugle()}, {"gong", Gong()}};
}

std::vector<uint8_t> WaveFileBytes(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutLE32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLE32(out, 16);
    PutLE16(out, 1); // PCM
    PutLE16(out, 1); // mono
    PutLE32(out, SoundSampleRate);
    PutLE32(out, SoundSampleRate * 2); // bytes a second
    PutLE16(out, 2);                   // bytes a frame
    PutLE16(out, 16);                  // bits a sample
    PutTag(out, "data");
    PutLE32(out, dataBytes);
    for (int16_t s : samples) {
        PutLE16(out, static_cast<uint16_t>(s));
    }
    return out;
}
