#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/Core/SmallVector.h"

namespace Engine {

// One point of an AnimationCurve. Tangents are slopes (value per unit of time) of the curve as it
// arrives at the key (inTangent) and as it leaves it (outTangent).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr bool operator==(const Keyframe&) const = default;
};

// A float curve over time through keyframes, cubic Hermite between neighbouring keys. Authored
// curves shape motion and probabilities. A few keys live inside the curve, so copying one into
// each object made from a template does not reach the heap.
class AnimationCurve {
public:
    static constexpr std::size_t kInlineKeys = 4;
    using Keys = SmallVector<Keyframe, kInlineKeys>;

    // An empty curve; it evaluates to 0 everywhere.
    AnimationCurve() = default;
    // A curve through these keys, in any order (they are sorted by time; equal times keep their order).
    explicit AnimationCurve(const std::vector<Keyframe>& keys);
    explicit AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1): every tangent is the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat tangents: starts and ends at rest.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    // The curve's value at time t. Between two keys: the Hermite curve leaving the left key along its
    // outTangent and arriving at the right key along its inTangent; an infinite tangent holds the
    // left key's value (a step). Before the first key: the first value; after the last: the last
    // value. An empty curve gives 0, one key gives its value everywhere.
    float Evaluate(float t) const;

    // Inserts a key in time order and returns its index. A key at the time of an existing one goes
    // after it, so the curve jumps there. The time must be finite.
    int AddKey(const Keyframe& key);
    // The keys, sorted by time. Valid until the curve is next changed.
    const Keys& keys() const { return m_Keys; }
    // The number of keys.
    int length() const { return static_cast<int>(m_Keys.size()); }

    // Reads a curve from JSON: an array of keys [{"time":0,"value":0,"inTangent":0,"outTangent":2}, ...]
    // (tangents optional, default 0), or one of the shorthands {"linear":[t0,v0,t1,v1]},
    // {"easeInOut":[t0,v0,t1,v1]}, {"constant":[t0,t1,v]}. Throws std::invalid_argument saying what
    // was expected where (keys counted from 0), e.g. "curve key 2: expected a number for 'time'".
    static AnimationCurve FromJson(const nlohmann::json& json);
    // The array-of-keys form, every field written; FromJson reads it back to the same curve.
    nlohmann::json ToJson() const;

private:
    // Sorts the keys by time where they are; equal times keep their order.
    void SortKeys();

    Keys m_Keys;
};

}  // namespace Engine
