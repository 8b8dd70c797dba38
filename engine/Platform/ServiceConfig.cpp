#include "engine/Platform/ServiceConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/Platform/ContentFolder.h"

namespace Engine {

using nlohmann::json;

namespace {

bool IsHex(char c, bool upperToo) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upperToo && c >= 'A' && c <= 'F');
}
bool IsLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsKeyChar(char c) { return IsLowerAlnum(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; }

template <typename Pred>
bool AllOf(std::string_view text, std::size_t length, Pred pred) {
    if (text.size() != length) return false;
    for (const char c : text)
        if (!pred(c)) return false;
    return true;
}

bool IsAdUnit(std::string_view t) {
    return AllOf(t, 16, [](char c) { return IsHex(c, false); });
}

bool IsUuidForm(std::string_view t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !IsHex(t[i], true)) return false;
    }
    return true;
}

// One field's rule: how to check it and how to say what was expected.
struct Form {
    bool (*check)(std::string_view);
    const char* expected;
};

const Form kSdkKey{[](std::string_view t) { return AllOf(t, 86, IsKeyChar); },
                   "86 characters of letters, digits, '-' and '_'"};
const Form kAdUnit{IsAdUnit, "16 lower-case hexadecimal digits"};
const Form kCrossPromo{[](std::string_view t) { return t == "0" || IsAdUnit(t); },
                       "\"0\" or 16 lower-case hexadecimal digits"};
const Form kBiddingId{IsUuidForm, "36 characters in the 8-4-4-4-12 hexadecimal form"};
const Form kAppToken{[](std::string_view t) { return AllOf(t, 12, IsLowerAlnum); }, "12 lower-case letters and digits"};
const Form kEventToken{[](std::string_view t) { return AllOf(t, 6, IsLowerAlnum); }, "6 lower-case letters and digits"};

class Reader {
public:
    explicit Reader(std::string_view source) : m_Source(source) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw std::runtime_error(m_Source + ": field \"" + field + "\": " + problem);
    }

    const json& Object(const json& parent, const std::string& parentPath, const char* key) const {
        const std::string path = parentPath.empty() ? key : parentPath + "." + key;
        const auto it = parent.find(key);
        if (it == parent.end()) Fail(path, "missing (expected an object)");
        if (!it->is_object()) Fail(path, std::string("expected an object, found ") + it->type_name());
        return *it;
    }

    std::string String(const json& parent, const std::string& parentPath, const char* key, const Form& form) const {
        const std::string path = parentPath + "." + key;
        const auto it = parent.find(key);
        if (it == parent.end()) Fail(path, std::string("missing (expected ") + form.expected + ")");
        return Checked(*it, path, form);
    }

    std::string Checked(const json& value, const std::string& path, const Form& form) const {
        if (!value.is_string())
            Fail(path, std::string("expected a string of ") + form.expected + ", found " + value.type_name());
        const std::string text = value.get<std::string>();
        if (!form.check(text))
            Fail(path, std::string("expected ") + form.expected + ", found a string of " + std::to_string(text.size()) +
                           " characters that does not fit");
        return text;
    }

private:
    std::string m_Source;
};

AdUnitIds ReadAdUnits(const Reader& r, const json& units, const std::string& path) {
    AdUnitIds ids;
    ids.interstitial = r.String(units, path, "interstitial", kAdUnit);
    ids.rewarded = r.String(units, path, "rewarded", kAdUnit);
    ids.banner = r.String(units, path, "banner", kAdUnit);
    ids.crossPromo = r.String(units, path, "crossPromo", kCrossPromo);
    // The game tells the formats' callbacks apart by ad unit, so they must differ.
    if (ids.rewarded == ids.interstitial) r.Fail(path + ".rewarded", "must differ from \"interstitial\"");
    if (ids.banner == ids.interstitial) r.Fail(path + ".banner", "must differ from \"interstitial\"");
    if (ids.banner == ids.rewarded) r.Fail(path + ".banner", "must differ from \"rewarded\"");
    return ids;
}

BiddingNetworkIds ReadBidding(const Reader& r, const json& ids, const std::string& path) {
    BiddingNetworkIds out;
    out.appId = r.String(ids, path, "appId", kBiddingId);
    out.banner = r.String(ids, path, "banner", kBiddingId);
    out.interstitial = r.String(ids, path, "interstitial", kBiddingId);
    out.rewarded = r.String(ids, path, "rewarded", kBiddingId);
    return out;
}

}  // namespace

const std::vector<std::string>& ServiceConfig::RequiredEventTokenNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list{"level_complete"};
        for (const int level : {1, 3, 5, 10, 15, 20, 25}) list.push_back("level_complete_" + std::to_string(level));
        list.push_back("watch_interstitial");
        for (const int count : {5, 10, 15, 20, 25, 30}) list.push_back("watch_interstitial" + std::to_string(count));
        for (const int count : {1, 2, 3, 5, 10, 15, 20}) list.push_back("watch_rewarded_" + std::to_string(count));
        for (const int day : {1, 3, 7}) list.push_back("retention_day_" + std::to_string(day));
        return list;
    }();
    return names;
}

ServiceConfig ServiceConfig::Parse(std::string_view text, std::string_view sourceName) {
    const std::string source(sourceName);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!root.is_object()) throw std::runtime_error(source + ": expected a JSON object at the top level");

    const Reader r(source);
    ServiceConfig config;

    const json& mediation = r.Object(root, "", "mediation");
    config.mediationSdkKey = r.String(mediation, "mediation", "sdkKey", kSdkKey);
    const json& adUnits = r.Object(mediation, "mediation", "adUnits");
    config.androidAdUnits =
        ReadAdUnits(r, r.Object(adUnits, "mediation.adUnits", "android"), "mediation.adUnits.android");
    config.iosAdUnits = ReadAdUnits(r, r.Object(adUnits, "mediation.adUnits", "ios"), "mediation.adUnits.ios");
    const json& bidding = r.Object(mediation, "mediation", "biddingNetwork");
    config.androidBidding =
        ReadBidding(r, r.Object(bidding, "mediation.biddingNetwork", "android"), "mediation.biddingNetwork.android");
    config.iosBidding =
        ReadBidding(r, r.Object(bidding, "mediation.biddingNetwork", "ios"), "mediation.biddingNetwork.ios");

    const json& attribution = r.Object(root, "", "attribution");
    config.attributionAppToken = r.String(attribution, "attribution", "appToken", kAppToken);
    const json& tokens = r.Object(attribution, "attribution", "eventTokens");
    std::map<std::string, std::string> nameOfToken;
    for (const auto& item : tokens.items()) {
        const std::string path = "attribution.eventTokens." + item.key();
        const std::string token = r.Checked(item.value(), path, kEventToken);
        // One token per event, or the service could not tell two milestones apart.
        if (const auto [it, fresh] = nameOfToken.emplace(token, item.key()); !fresh)
            r.Fail(path, "has the same token as \"" + it->second + "\"");
        config.eventTokens[item.key()] = token;
    }
    for (const auto& name : RequiredEventTokenNames())
        if (!config.eventTokens.contains(name))
            r.Fail("attribution.eventTokens." + name, std::string("missing (expected ") + kEventToken.expected + ")");
    return config;
}

ServiceConfig ServiceConfig::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the service configuration");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(path + ": cannot read the service configuration");
    return Parse(text.str(), path);
}

std::string ServiceConfig::DefaultPath() { return ContentFolder() + "/config/services.json"; }

std::string ServiceConfig::EventToken(std::string_view name) const {
    const auto it = eventTokens.find(std::string(name));
    return it == eventTokens.end() ? std::string() : it->second;
}

std::vector<std::string> ServiceConfig::Secrets() const {
    std::vector<std::string> secrets{mediationSdkKey, attributionAppToken};
    for (const auto& [name, token] : eventTokens) secrets.push_back(token);
    return secrets;
}

}  // namespace Engine
