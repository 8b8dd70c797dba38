#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// A named mono PCM clip held in memory as float samples in [-1, 1]. Clips are immutable once
// made and shared by pointer (std::shared_ptr<const AudioClip>), so a backend can upload a clip
// once and keep its buffer as long as the clip lives.
class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;

    AudioClip(std::string name, std::vector<float> samples, int frequency = kDefaultFrequency);
    // A copy is a new clip with a new id (a backend must not mistake it for the original).
    AudioClip(const AudioClip& o);
    AudioClip& operator=(const AudioClip& o);
    AudioClip(AudioClip&&) noexcept = default;
    AudioClip& operator=(AudioClip&&) noexcept = default;
    // Converts 16-bit signed samples to floats.
    static AudioClip FromInt16(std::string name, std::span<const std::int16_t> samples,
                               int frequency = kDefaultFrequency);

    const std::string& name() const { return m_Name; }
    int frequency() const { return m_Frequency; }
    int channels() const { return 1; }
    std::size_t sampleCount() const { return m_Samples.size(); }
    // Length in seconds at the clip's own frequency (pitch 1).
    float length() const;
    std::span<const float> samples() const { return m_Samples; }
    // The samples as 16-bit signed integers, values clamped to the representable range.
    std::vector<std::int16_t> ToInt16() const;
    // Unique for the process lifetime; backends key uploaded buffers by it.
    std::uint64_t id() const { return m_Id; }

private:
    std::string m_Name;
    std::vector<float> m_Samples;
    int m_Frequency;
    std::uint64_t m_Id;
};

}  // namespace Engine
