// Additive synthesis of the four effects. Every sound is built as floating-point samples, shaped by
// its envelope, faded in and out and normalised to the same peak before it is quantised.
#include "assets/Sounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double PeakLevel = 0.85;
constexpr double FadeInSeconds = 0.004;
constexpr double FadeOutSeconds = 0.02;

using TWave = std::vector<double>;

TWave Silence(double seconds) {
    return TWave(static_cast<size_t>(seconds * SoundSampleRate + 0.5), 0.0);
}

double Time(size_t i) {
    return static_cast<double>(i) / SoundSampleRate;
}

// A note of a few harmonics starting at start: a quick rise, then an exponential decay.
void AddNote(TWave& wave, double start, double length, double frequency,
             std::initializer_list<double> harmonics, double attack, double decay, double gain) {
    const size_t first = static_cast<size_t>(start * SoundSampleRate);
    const size_t count = static_cast<size_t>(length * SoundSampleRate);
    for (size_t i = 0; i < count && first + i < wave.size(); ++i) {
        const double t = Time(i);
        const double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        double value = 0.0;
        int n = 1;
        for (double h : harmonics) {
            value += h * std::sin(2.0 * Pi * frequency * n * t);
            ++n;
        }
        wave[first + i] += gain * envelope * value;
    }
}

std::vector<int16_t> Finish(TWave wave) {
    const size_t fadeIn = static_cast<size_t>(FadeInSeconds * SoundSampleRate);
    const size_t fadeOut = static_cast<size_t>(FadeOutSeconds * SoundSampleRate);
    for (size_t i = 0; i < fadeIn && i < wave.size(); ++i) {
        wave[i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / fadeIn);
    }
    for (size_t i = 0; i < fadeOut && i < wave.size(); ++i) {
        wave[wave.size() - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / fadeOut);
    }
    double peak = 0.0;
    for (double v : wave) {
        peak = std::max(peak, std::abs(v));
    }
    std::vector<int16_t> samples;
    samples.reserve(wave.size());
    const double scale = peak > 0.0 ? PeakLevel * 32767.0 / peak : 0.0;
    for (double v : wave) {
        samples.push_back(static_cast<int16_t>(std::lround(v * scale)));
    }
    return samples;
}

// A soft major triad (C, E, G), its notes struck a few milliseconds apart like a strummed chime.
std::vector<int16_t> Chord() {
    TWave wave = Silence(0.5);
    const double notes[] = {523.25, 659.26, 783.99};
    for (int k = 0; k < 3; ++k) {
        AddNote(wave, 0.02 * k, 0.5, notes[k], {1.0, 0.25, 0.08}, 0.012, 0.18, 1.0);
    }
    return Finish(std::move(wave));
}

// A short tone falling by more than an octave, with a little vibrato: a yelp.
std::vector<int16_t> Ouch() {
    TWave wave = Silence(0.32);
    double phase = 0.0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = Time(i);
        const double frequency = 720.0 * std::pow(260.0 / 720.0, t / 0.32) *
                                 (1.0 + 0.03 * std::sin(2.0 * Pi * 18.0 * t));
        phase += 2.0 * Pi * frequency / SoundSampleRate;
        const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / 0.14);
        wave[i] = envelope *
                  (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase));
    }
    return Finish(std::move(wave));
}

// A bugle call rising through the notes of the major chord, the last one held.
std::vector<int16_t> Bugle() {
    TWave wave = Silence(0.78);
    const double notes[] = {392.00, 523.25, 659.26, 783.99};
    const double starts[] = {0.0, 0.11, 0.22, 0.33};
    const double lengths[] = {0.12, 0.12, 0.12, 0.45};
    for (int k = 0; k < 4; ++k) {
        AddNote(wave, starts[k], lengths[k], notes[k], {1.0, 0.7, 0.5, 0.32, 0.2, 0.1}, 0.015,
                k == 3 ? 0.35 : 0.2, 1.0);
    }
    return Finish(std::move(wave));
}

// A gong: inharmonic partials in close pairs that beat against each other, the high ones dying
// first, over a short noisy strike.
std::vector<int16_t> Gong() {
    TWave wave = Silence(1.5);
    const double base = 118.0;
    const double ratios[] = {1.0, 1.52, 2.03, 2.61, 3.17, 3.98, 4.87, 5.76};
    for (int k = 0; k < 8; ++k) {
        const double decay = 0.75 / (1.0 + 0.35 * k);
        const double gain = 1.0 / (1.0 + 0.45 * k);
        AddNote(wave, 0.0, 1.5, base * ratios[k], {1.0}, 0.006, decay, gain);
        AddNote(wave, 0.0, 1.5, base * ratios[k] * 1.004, {1.0}, 0.006, decay, gain * 0.6);
    }
    // The strike: a burst of noise from a fixed generator, so every run gives the same bytes.
    uint32_t state = 12345u;
    for (size_t i = 0; i < wave.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        wave[i] += 0.5 * noise * std::exp(-Time(i) / 0.012);
    }
    return Finish(std::move(wave));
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
