/*
 * Turns JSON or spans of keys into a colour ramp and samples it. FromJson checks the shape of its
 * input, collects the keys in plain vectors and hands them to SetKeys, which clamps and sorts
 * them. Evaluate depends on that order: it looks up the two neighbours of t in each list
 * separately, so colour and alpha keys need not share times. Problems found while reading go
 * through one throwing helper, so a half-read gradient never reaches the caller.
 */
#include "engine/Math/Gradient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Math/Mathf.h"

namespace Engine {

namespace {

// An empty `where` adds no stray space: the text starts "gradient: ", while "color key 1" makes it
// "gradient color key 1: ".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument("gradient" + (where.empty() ? std::string() : " " + where) + ": " + what);
}

float ReadUnit(const nlohmann::json& key, const std::string& where, const char* field) {
    const auto it = key.find(field);
    if (it == key.end() || !it->is_number()) Fail(where, std::string("expected a number for '") + field + "'");
    const double d = it->get<double>();
    // Negated so that NaN, which fails both comparisons, is rejected too. Testing the double
    // before it is narrowed means 1.00000001 is refused although it would round to 1.0f.
    if (!(d >= 0.0 && d <= 1.0)) Fail(where, std::string("expected '") + field + "' within 0..1");
    return static_cast<float>(d);
}

// Catches non-objects and unknown fields but not absent ones; ReadColor and ReadUnit report those.
// The object test has to come first because it.key() throws on anything else.
void CheckFields(const nlohmann::json& key, const std::string& where, const char* a, const char* b) {
    if (!key.is_object()) Fail(where, std::string("expected an object with '") + a + "' and '" + b + "'");
    for (auto it = key.begin(); it != key.end(); ++it) {
        if (it.key() != a && it.key() != b) {
            Fail(where, "unknown field '" + it.key() + "' (expected " + a + ", " + b + ")");
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ReadColor(const nlohmann::json& key, const std::string& where) {
    const char* expected = "expected 'color' as [r, g, b] with channels 0..1 or as \"#RRGGBB\"";
    const auto it = key.find("color");
    if (it == key.end()) Fail(where, expected);
    const nlohmann::json& c = *it;
    float ch[3] = {0, 0, 0};
    // An array of any other length falls through to the last branch and fails there, as it is not
    // a string either.
    if (c.is_array() && c.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            if (!c[i].is_number()) Fail(where, expected);
            const double d = c[i].get<double>();
            if (!(d >= 0.0 && d <= 1.0)) Fail(where, expected);
            ch[i] = static_cast<float>(d);
        }
    } else if (c.is_string()) {
        const std::string& s = c.get_ref<const std::string&>();
        if (s.size() != 7 || s[0] != '#') Fail(where, expected);
        for (int i = 0; i < 3; ++i) {
            // For i = 1 this reads s[3] and s[4], the green pair. "80" gives 8 * 16 + 0 = 128, and
            // 128 / 255 is about 0.502.
            const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) Fail(where, expected);
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else {
        Fail(where, expected);
    }
    return {ch[0], ch[1], ch[2], 1.0f};
}

// The keys of one kind, read one by one with `read` from the list under `field` of the object `json`.
template <typename Key, typename Read>
std::vector<Key> ReadList(const nlohmann::json& json, const char* field, const char* keyName, Read read) {
    std::vector<Key> keys;
    // at() throws the library's own exception when the field is absent, so callers test contains()
    // first.
    const nlohmann::json& list = json.at(field);
    if (!list.is_array()) Fail("", std::string("expected an array for '") + field + "'");
    for (std::size_t i = 0; i < list.size(); ++i) {
        keys.push_back(read(list[i], std::string(keyName) + " " + std::to_string(i)));
    }
    return keys;
}

// Clamps the times and sorts by them where the keys are; equal times keep their order. An
// insertion sort: a gradient has a handful of keys, and std::stable_sort would ask the heap for a
// buffer.
template <typename List, typename Key>
void AssignSorted(List& keys, std::span<const Key> from) {
    keys.assign(from.begin(), from.end());
    // Clamping comes before sorting, so times of -2 and -5 both become 0 and then count as equal,
    // staying in the order given.
    for (Key& k : keys) k.time = Mathf::Clamp01(k.time);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key k = keys[i];
        std::size_t j = i;
        // The strict comparison stops at an equal time, which keeps ties in order. k is a copy
        // because the shifting overwrites its old slot: with times 0.5, 0.2 the 0.5 moves to index
        // 1 and 0.2 lands at index 0.
        for (; j > 0 && k.time < keys[j - 1].time; --j) keys[j] = keys[j - 1];
        keys[j] = k;
    }
}

// The two keys around t (the same key twice at and beyond the ends) and the blend between them.
// keys is sorted and not empty.
template <typename List, typename Key>
void Bracket(const List& keys, float t, const Key*& a, const Key*& b, float& blend) {
    blend = 0.0f;
    if (!(t > keys.front().time)) {  // NaN too
        a = b = &keys.front();
        return;
    }
    if (t >= keys.back().time) {
        a = b = &keys.back();
        return;
    }
    // The tests above leave front < t < back, so there are at least two keys and the first one is
    // already known to lie before t.
    std::size_t i = 1;
    while (keys[i].time <= t) ++i;  // stops before the end: t < the last time
    a = &keys[i - 1];
    b = &keys[i];
    // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4 = 0.25. With times 0, 0.5, 0.5, 1 and t =
    // 0.5 the loop passes both middle keys, so the later one is `a` with blend 0: a repeated time
    // makes a hard step.
    blend = (t - a->time) / (b->time - a->time);  // b is strictly later than a
}

}  // namespace

Gradient::Gradient()
    : m_ColorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, m_AlphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys) {
    AssignSorted(m_ColorKeys, colorKeys);
    AssignSorted(m_AlphaKeys, alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    Color out = Color::White();
    if (!m_ColorKeys.empty()) {
        const GradientColorKey *a = nullptr, *b = nullptr;
        float s = 0.0f;
        Bracket(m_ColorKeys, t, a, b, s);
        out = Color::Lerp(a->color, b->color, s);
    }
    // Discards the alpha that came with the colour, so a gradient without alpha keys is opaque.
    out.a = 1.0f;
    if (!m_AlphaKeys.empty()) {
        const GradientAlphaKey *a = nullptr, *b = nullptr;
        float s = 0.0f;
        Bracket(m_AlphaKeys, t, a, b, s);
        out.a = Mathf::LerpUnclamped(a->alpha, b->alpha, s);
    }
    return out;
}

Gradient Gradient::FromJson(const nlohmann::json& json) {
    if (!json.is_object())
        Fail("", std::string("expected an object with 'colorKeys' and 'alphaKeys', got ") + json.type_name());
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "colorKeys" && it.key() != "alphaKeys") {
            Fail("", "unknown field '" + it.key() + "' (expected colorKeys, alphaKeys)");
        }
    }
    // A fresh gradient supplies the keys for a list that is left out. A list that is present but
    // empty replaces them with none, and Evaluate then falls back to white or opaque.
    Gradient g;
    std::vector<GradientColorKey> colorKeys(g.m_ColorKeys.begin(), g.m_ColorKeys.end());
    std::vector<GradientAlphaKey> alphaKeys(g.m_AlphaKeys.begin(), g.m_AlphaKeys.end());
    if (json.contains("colorKeys")) {
        colorKeys = ReadList<GradientColorKey>(
            json, "colorKeys", "color key", [](const nlohmann::json& k, const std::string& where) {
                CheckFields(k, where, "color", "time");
                return GradientColorKey{ReadColor(k, where), ReadUnit(k, where, "time")};
            });
    }
    if (json.contains("alphaKeys")) {
        alphaKeys = ReadList<GradientAlphaKey>(
            json, "alphaKeys", "alpha key", [](const nlohmann::json& k, const std::string& where) {
                CheckFields(k, where, "alpha", "time");
                return GradientAlphaKey{ReadUnit(k, where, "alpha"), ReadUnit(k, where, "time")};
            });
    }
    g.SetKeys(colorKeys, alphaKeys);
    return g;
}

nlohmann::json Gradient::ToJson() const {
    // Starting from array() makes an empty list come out as [] and not null, which ReadList would
    // refuse.
    nlohmann::json colors = nlohmann::json::array();
    for (const GradientColorKey& k : m_ColorKeys) {
        colors.push_back({{"color", {k.color.r, k.color.g, k.color.b}}, {"time", k.time}});
    }
    nlohmann::json alphas = nlohmann::json::array();
    for (const GradientAlphaKey& k : m_AlphaKeys) alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
    return {{"colorKeys", std::move(colors)}, {"alphaKeys", std::move(alphas)}};
}

}  // namespace Engine
