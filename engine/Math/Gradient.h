#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>

#include "engine/Core/SmallVector.h"
#include "engine/Math/Color.h"

namespace Engine {

// A colour stop of a Gradient: its red, green and blue at a time in [0, 1] (its alpha is not used;
// the alpha keys give it).
struct GradientColorKey {
    Color color;
    float time = 0.0f;

    constexpr bool operator==(const GradientColorKey&) const = default;
};

// An opacity stop of a Gradient at a time in [0, 1].
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    constexpr bool operator==(const GradientAlphaKey&) const = default;
};

// A colour ramp over [0, 1]: colour and opacity each blend linearly between their own keys.
// A few keys of each kind live inside the gradient, so making or copying one (every particle
// system has one) does not reach the heap.
class Gradient {
public:
    static constexpr std::size_t kInlineKeys = 4;
    using ColorKeys = SmallVector<GradientColorKey, kInlineKeys>;
    using AlphaKeys = SmallVector<GradientAlphaKey, kInlineKeys>;

    // Opaque white everywhere (white and alpha 1 at both ends).
    Gradient();

    // Replaces the keys. Times are clamped to [0, 1] and keys sorted by time (equal times keep their
    // order). No colour keys means white, no alpha keys means opaque.
    void SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys);
    void SetKeys(std::initializer_list<GradientColorKey> colorKeys, std::initializer_list<GradientAlphaKey> alphaKeys) {
        SetKeys(std::span<const GradientColorKey>(colorKeys.begin(), colorKeys.size()),
                std::span<const GradientAlphaKey>(alphaKeys.begin(), alphaKeys.size()));
    }
    // The keys, sorted by time. Valid until SetKeys.
    const ColorKeys& colorKeys() const { return m_ColorKeys; }
    const AlphaKeys& alphaKeys() const { return m_AlphaKeys; }

    // The colour at t: red, green, blue from the colour keys, alpha from the alpha keys, each the
    // nearest key's value before the first key and after the last.
    Color Evaluate(float t) const;

    // Reads {"colorKeys":[{"color":[r,g,b],"time":0}, ...], "alphaKeys":[{"alpha":1,"time":0}, ...]}
    // with channels 0..1 (a colour may also be written "#RRGGBB"); either list may be left out and
    // then keeps its default. Throws std::invalid_argument saying what was expected where (keys
    // counted from 0), e.g. "gradient color key 1: expected 'time' within 0..1".
    static Gradient FromJson(const nlohmann::json& json);
    // The form FromJson reads, colours as [r, g, b].
    nlohmann::json ToJson() const;

private:
    ColorKeys m_ColorKeys;
    AlphaKeys m_AlphaKeys;
};

}  // namespace Engine
