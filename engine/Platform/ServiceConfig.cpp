/*
 * Turns the JSON text of the outside services' settings into a checked ServiceConfig, or throws
 * when the content breaks a rule. Load reads the whole file and hands its text to Parse, which
 * steps down through nested JsonReaders and passes each string through Checked with the Form that
 * fits its field. Single values are checked first, then the rules between values: ad units that
 * must differ, event tokens that must not repeat and event names that must be there. EventToken
 * and Secrets only read the finished result and check nothing again.
 */
#include "engine/Platform/ServiceConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Data/ContentError.h"
#include "engine/Data/JsonReader.h"
#include "engine/Platform/ContentFolder.h"

namespace Engine {

using nlohmann::json;

namespace {

// Ad unit ids pass upperToo as false and ids in the UUID form pass true, so an 'A' fits the second
// kind but not the first.
bool IsHex(char c, bool upperToo) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upperToo && c >= 'A' && c <= 'F');
}
bool IsLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsKeyChar(char c) { return IsLowerAlnum(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; }

template <typename Pred>
bool AllOf(std::string_view text, std::size_t length, Pred pred) {
    // The length is exact, not a limit: one character too many fails just as one too few does.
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
        // Dashes at 8, 13, 18 and 23 leave runs of 8, 4, 4, 4 and 12 digits. Only this shape is
        // checked, not the version digits inside a UUID.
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

// The lambdas in these rules capture nothing, which is what lets them convert to the plain
// function pointer in Form.
const Form kSdkKey{[](std::string_view t) { return AllOf(t, 86, IsKeyChar); },
                   "86 characters of letters, digits, '-' and '_'"};
const Form kAdUnit{IsAdUnit, "16 lower-case hexadecimal digits"};
const Form kCrossPromo{[](std::string_view t) { return t == "0" || IsAdUnit(t); },
                       "\"0\" or 16 lower-case hexadecimal digits"};
const Form kBiddingId{IsUuidForm, "36 characters in the 8-4-4-4-12 hexadecimal form"};
const Form kAppToken{[](std::string_view t) { return AllOf(t, 12, IsLowerAlnum); }, "12 lower-case letters and digits"};
const Form kEventToken{[](std::string_view t) { return AllOf(t, 6, IsLowerAlnum); }, "6 lower-case letters and digits"};

// A string field in its form. The rule never repeats the value: it may be a real key.
std::string Checked(const JsonReader& r, const char* key, const Form& form) {
    if (!r.Has(key)) r.Fail(std::string("missing field '") + key + "' (expected " + form.expected + ")");
    const json& value = r.Get(key);
    // Tested before get<std::string>(), which would throw the JSON library's own type error
    // without the field's rule. type_name() gives just the kind, such as "number", so the value
    // stays out of the message.
    if (!value.is_string())
        r.Fail(std::string("'") + key + "' must be a string of " + form.expected + ", not " + value.type_name());
    const std::string text = value.get<std::string>();
    // The length is the one thing told about a misfit: an ad unit id of 15 digits is reported as a
    // string of 15 characters.
    if (!form.check(text))
        r.Fail(std::string("'") + key + "' must be " + form.expected + ", not a string of " +
               std::to_string(text.size()) + " characters that does not fit");
    return text;
}

// Compares ids within one platform only, so Android and iOS may share one. crossPromo takes no
// part in the comparisons.
AdUnitIds ReadAdUnits(const JsonReader& units) {
    AdUnitIds ids;
    ids.interstitial = Checked(units, "interstitial", kAdUnit);
    ids.rewarded = Checked(units, "rewarded", kAdUnit);
    ids.banner = Checked(units, "banner", kAdUnit);
    ids.crossPromo = Checked(units, "crossPromo", kCrossPromo);
    // The game tells the formats' callbacks apart by ad unit, so they must differ.
    if (ids.rewarded == ids.interstitial) units.Fail("'rewarded' must differ from 'interstitial'");
    if (ids.banner == ids.interstitial) units.Fail("'banner' must differ from 'interstitial'");
    if (ids.banner == ids.rewarded) units.Fail("'banner' must differ from 'rewarded'");
    return ids;
}

BiddingNetworkIds ReadBidding(const JsonReader& ids) {
    BiddingNetworkIds out;
    out.appId = Checked(ids, "appId", kBiddingId);
    out.banner = Checked(ids, "banner", kBiddingId);
    out.interstitial = Checked(ids, "interstitial", kBiddingId);
    out.rewarded = Checked(ids, "rewarded", kBiddingId);
    return out;
}

}  // namespace

const std::vector<std::string>& ServiceConfig::RequiredEventTokenNames() {
    // Built once, on the first call, and shared by reference afterwards. The list comes to 1 + 7 +
    // 1 + 6 + 7 + 3 = 25 names.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list{"level_complete"};
        for (const int level : {1, 3, 5, 10, 15, 20, 25}) list.push_back("level_complete_" + std::to_string(level));
        list.push_back("watch_interstitial");
        // No underscore before the number in this family, unlike the others. Names are matched
        // exactly against the file, so adding one would make existing files fail.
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
        throw ContentError(source, "file", std::string("is not valid JSON: ") + e.what());
    }
    const JsonReader r(root, source, "root");
    ServiceConfig config;

    const JsonReader mediation = r.Child("mediation");
    config.mediationSdkKey = Checked(mediation, "sdkKey", kSdkKey);
    const JsonReader adUnits = mediation.Child("adUnits");
    config.androidAdUnits = ReadAdUnits(adUnits.Child("android"));
    config.iosAdUnits = ReadAdUnits(adUnits.Child("ios"));
    const JsonReader bidding = mediation.Child("biddingNetwork");
    config.androidBidding = ReadBidding(bidding.Child("android"));
    config.iosBidding = ReadBidding(bidding.Child("ios"));

    const JsonReader attribution = r.Child("attribution");
    config.attributionAppToken = Checked(attribution, "appToken", kAppToken);
    const JsonReader tokens = attribution.Child("eventTokens");
    // Maps token back to event name, the reverse of eventTokens, so that a repeated token can be
    // reported with the name that took it first.
    std::map<std::string, std::string> nameOfToken;
    // Walks the file's own keys rather than the required list, so an additional event name is held
    // to the same form and stored too.
    for (const auto& item : tokens.object().items()) {
        const std::string token = Checked(tokens, item.key().c_str(), kEventToken);
        // One token per event, or the service could not tell two milestones apart.
        if (const auto [it, fresh] = nameOfToken.emplace(token, item.key()); !fresh)
            tokens.Fail("'" + item.key() + "' has the same token as '" + it->second + "'");
        config.eventTokens[item.key()] = token;
    }
    // Has to follow the loop above, since eventTokens is complete only then.
    for (const auto& name : RequiredEventTokenNames())
        if (!config.eventTokens.contains(name))
            tokens.Fail("missing field '" + name + "' (expected " + kEventToken.expected + ")");
    // Must stay after the last read: an entry nobody has asked for by now counts as unknown.
    r.RejectUnread();
    return config;
}

ServiceConfig ServiceConfig::Load(const std::string& path) {
    // Binary mode hands the bytes over unchanged, with no line-end translation on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "file", "cannot be opened (missing or unreadable)");
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on text and not on in. It therefore
    // passes the check below and is refused by Parse, as empty text is not valid JSON.
    text << in.rdbuf();
    if (in.bad()) throw ContentError(path, "file", "cannot be read");
    return Parse(text.str(), path);
}

std::string ServiceConfig::DefaultPath() { return ContentFolder() + "/config/services.json"; }

std::string ServiceConfig::EventToken(std::string_view name) const {
    // The map's default ordering has no lookup by string_view, hence the temporary string.
    const auto it = eventTokens.find(std::string(name));
    return it == eventTokens.end() ? std::string() : it->second;
}

// Covers the SDK key, the app token and the event tokens. Ad unit and bidding ids are not in the
// list.
std::vector<std::string> ServiceConfig::Secrets() const {
    std::vector<std::string> secrets{mediationSdkKey, attributionAppToken};
    for (const auto& [name, token] : eventTokens) secrets.push_back(token);
    return secrets;
}

}  // namespace Engine
