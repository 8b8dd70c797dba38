/*
 * Builds clips from float or 16-bit samples and converts them back to 16-bit. A shared counter
 * numbers them, and a copy draws a new id, so equal samples do not mean equal ids. The length is
 * worked out from the sample count and frequency on each call.
 */
#include "engine/Audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Engine {

namespace {
std::atomic<std::uint64_t> s_NextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : m_Name(std::move(name)), m_Samples(std::move(samples)), m_Frequency(frequency), m_Id(s_NextClipId++) {
    // length() divides by the frequency, so zero must not get in.
    if (frequency <= 0) {
        throw std::invalid_argument("AudioClip '" + m_Name + "': frequency must be positive");
    }
}

AudioClip::AudioClip(const AudioClip& o)
    : m_Name(o.m_Name), m_Samples(o.m_Samples), m_Frequency(o.m_Frequency), m_Id(s_NextClipId++) {}

AudioClip& AudioClip::operator=(const AudioClip& o) {
    // Self-assignment keeps the id, since the samples stay the same.
    if (this != &o) {
        m_Name = o.m_Name;
        m_Samples = o.m_Samples;
        m_Frequency = o.m_Frequency;
        m_Id = s_NextClipId++;
    }
    return *this;
}

AudioClip AudioClip::FromInt16(std::string name, std::span<const std::int16_t> samples, int frequency) {
    std::vector<float> floats(samples.size());
    std::transform(samples.begin(), samples.end(), floats.begin(), [](std::int16_t s) { return float(s) / 32768.0f; });
    return AudioClip(std::move(name), std::move(floats), frequency);
}

float AudioClip::length() const { return float(double(m_Samples.size()) / double(m_Frequency)); }

std::vector<std::int16_t> AudioClip::ToInt16() const {
    std::vector<std::int16_t> out(m_Samples.size());
    std::transform(m_Samples.begin(), m_Samples.end(), out.begin(), [](float s) {
        // NaN would be undefined in the conversion; treat it as silence.
        if (!(s == s)) return std::int16_t(0);
        // Scaling by 32767 while FromInt16 divides by 32768 makes -32768 come back as -32767.
        const float scaled = std::round(s * 32767.0f);
        // Clamped before the cast, which is undefined out of range: 1.5 scales to 49151 and
        // becomes 32767.
        return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
    });
    return out;
}

}  // namespace Engine
