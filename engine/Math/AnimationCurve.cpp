/*
 * Keeps a curve as keys in time order, evaluates it by cubic Hermite interpolation and converts it
 * to and from JSON. The constructors that take keys sort them and AddKey inserts at the right
 * place, so Evaluate can find its segment by binary search. FromJson reads all numbers through
 * helpers that throw on bad input before it builds a curve, so a caller gets a complete curve or
 * an exception.
 */
#include "engine/Math/AnimationCurve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

bool EarlierTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Every message starts with "curve", then where in the curve (if anywhere), then what was expected.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    // Without a place the message starts "curve: ", with one it starts like "curve key 2: ".
    throw std::invalid_argument("curve" + (where.empty() ? std::string() : " " + where) + ": " + what);
}

float ReadNumber(const nlohmann::json& value, const std::string& where, const std::string& field) {
    if (!value.is_number()) Fail(where, "expected a number for '" + field + "'");
    const double d = value.get<double>();
    // Written as a negated <= so that NaN fails too. A number such as 1e39 fits a double but
    // exceeds the largest float, about 3.4e38, and casting it would be undefined behaviour.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
        Fail(where, "expected a number within float range for '" + field + "'");
    }
    return static_cast<float>(d);
}

Keyframe ReadKey(const nlohmann::json& key, std::size_t index) {
    const std::string where = "key " + std::to_string(index);
    if (!key.is_object()) Fail(where, "expected an object with 'time' and 'value'");
    for (const auto& [name, field] : key.items()) {
        (void)field;
        // A misspelt tangent name has to fail here; otherwise the optional field would count as
        // absent and its tangent would quietly stay 0.
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent") {
            Fail(where, "unknown field '" + name + "' (expected time, value, inTangent, outTangent)");
        }
    }
    Keyframe k;
    const auto time = key.find("time");
    const auto value = key.find("value");
    if (time == key.end()) Fail(where, "expected a number for 'time'");
    if (value == key.end()) Fail(where, "expected a number for 'value'");
    k.time = ReadNumber(*time, where, "time");
    k.value = ReadNumber(*value, where, "value");
    // An absent tangent keeps the Keyframe default of 0, a flat slope.
    if (const auto in = key.find("inTangent"); in != key.end()) k.inTangent = ReadNumber(*in, where, "inTangent");
    if (const auto out = key.find("outTangent"); out != key.end()) {
        k.outTangent = ReadNumber(*out, where, "outTangent");
    }
    return k;
}

// The numbers of a shorthand such as {"linear":[0,0,1,1]}.
std::vector<float> ReadShorthand(const nlohmann::json& args, const std::string& name, std::size_t count,
                                 const char* shape) {
    const std::string where = "'" + name + "'";
    // The count must match exactly, because FromJson then indexes the result without further
    // checks.
    if (!args.is_array() || args.size() != count) {
        Fail(where, "expected an array of " + std::to_string(count) + " numbers " + shape);
    }
    std::vector<float> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(ReadNumber(args[i], where, "item " + std::to_string(i)));
    }
    return out;
}

}  // namespace

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) : m_Keys(keys.begin(), keys.end()) { SortKeys(); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : m_Keys(keys) { SortKeys(); }

void AnimationCurve::SortKeys() {
    // An insertion sort: a curve has a handful of keys, and std::stable_sort would ask the heap
    // for a buffer.
    for (std::size_t i = 1; i < m_Keys.size(); ++i) {
        const Keyframe k = m_Keys[i];
        std::size_t j = i;
        // The strict comparison stops at an equal time, which keeps ties in their given order:
        // times 2, 1a, 1b become 1a, 2, 1b and then 1a, 1b, 2.
        for (; j > 0 && EarlierTime(k, m_Keys[j - 1]); --j) m_Keys[j] = m_Keys[j - 1];
        m_Keys[j] = k;
    }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // From (0, 0) to (2, 1) the slope is 0.5. Equal times would divide by zero; 0 serves there,
    // since Evaluate never reaches the tangents when both keys share a time. If t1 is before t0,
    // the constructor swaps the keys and the slope still holds.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0.0f;
    const Keyframe& first = m_Keys.front();
    const Keyframe& last = m_Keys.back();
    if (!(t > first.time)) return first.value;  // NaN lands here too
    if (t >= last.time) return last.value;

    // first.time < t < last.time, so the right key exists, is not the first, and lies strictly
    // later than the left one: keys sharing a time never make a segment of zero length.
    const auto right =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    // With keys at 0, 1, 1, 2 and t = 1, the search returns the key at 2, so the left key is the
    // later of the two at 1. That is how a jump takes its new value exactly at its time.
    const Keyframe& a = *(right - 1);
    const Keyframe& b = *right;

    const float m0 = a.outTangent, m1 = b.inTangent;
    // Must come before the arithmetic: at s = 0 the tangent weights are 0, and 0 times infinity is
    // NaN. An infinite tangent on either side of the segment, of either sign, makes the step.
    if (std::isinf(m0) || std::isinf(m1)) return a.value;

    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // h00 and h01 weigh the two values and add up to 1; h10 and h11 weigh the tangents and are 0
    // at both ends, so the curve passes through its keys.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. For keys (0, 0)
    // and (2, 1) at t = 0.5, s is 0.25 and h01 is 0.15625, which is the result with flat tangents.
    // With both tangents at 0.5 the tangent terms add 0.09375, giving 0.25, the point on the
    // straight line.
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // NaN compares false with every time, so such a key would land at the end and break the order
    // the binary searches need. The check is gone when NDEBUG is defined.
    assert(std::isfinite(key.time) && "a curve key needs a finite time");
    // Kept as an offset because it is also the return value. Adding a key at 1 to keys at 0, 1, 2
    // returns 2.
    const auto index = std::upper_bound(m_Keys.begin(), m_Keys.end(), key, EarlierTime) - m_Keys.begin();
    m_Keys.insert(m_Keys.begin() + index, key);
    return static_cast<int>(index);
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json) {
    if (json.is_array()) {
        std::vector<Keyframe> keys;
        keys.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) keys.push_back(ReadKey(json[i], i));
        return AnimationCurve(std::move(keys));
    }
    // A shorthand is an object with exactly one field. An unknown name falls through to the errors
    // below, which quote it.
    if (json.is_object() && json.size() == 1) {
        const std::string& name = json.begin().key();
        const nlohmann::json& args = json.begin().value();
        if (name == "linear") {
            const auto v = ReadShorthand(args, name, 4, "[t0, v0, t1, v1]");
            return Linear(v[0], v[1], v[2], v[3]);
        }
        if (name == "easeInOut") {
            const auto v = ReadShorthand(args, name, 4, "[t0, v0, t1, v1]");
            return EaseInOut(v[0], v[1], v[2], v[3]);
        }
        if (name == "constant") {
            const auto v = ReadShorthand(args, name, 3, "[t0, t1, v]");
            return Constant(v[0], v[1], v[2]);
        }
    }
    const char* expected = "expected an array of keys or an object with one of 'linear', 'easeInOut', 'constant'";
    if (json.is_object() && json.size() == 1) Fail("", std::string(expected) + ", got '" + json.begin().key() + "'");
    if (json.is_object())
        Fail("", std::string(expected) + ", got an object of " + std::to_string(json.size()) + " fields");
    // Fail does not return, so this path needs no return value.
    Fail("", std::string(expected) + ", got " + json.type_name());
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& k : m_Keys) {
        // nlohmann turns a braced list of name and value pairs into an object, so each key becomes
        // one object with four fields.
        out.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    }
    return out;
}

}  // namespace Engine
