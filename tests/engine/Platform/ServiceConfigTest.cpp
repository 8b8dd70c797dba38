/*
 * Checks the parsing of a JSON file of service keys and tokens, on the checked-in file and on
 * damaged copies of it. The bad-value test takes the good file, changes one field, parses the text
 * again and inspects the ContentError that comes out. This ties each error to the one change, but
 * only as long as the checked-in file is itself valid.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "PlatformTestSupport.h"
#include "engine/Data/ContentError.h"
#include "engine/Platform/ServiceConfig.h"

using Engine::ServiceConfig;
using nlohmann::json;

namespace {

// Parsed anew on each call, so a change made for one case does not reach the next.
json CheckedInFile() { return json::parse(PlatformTest::ReadText(ServiceConfig::DefaultPath())); }

// The error that parsing text throws (a default one when it does not throw).
Engine::ContentError ErrorOf(const std::string& text) {
    try {
        ServiceConfig::Parse(text, "services.json");
    } catch (const Engine::ContentError& e) {
        return e;
    }
    // The empty entry and rule match none of the expectations here, so text that parses without an
    // error still fails the test.
    return Engine::ContentError("", "", "");
}

}  // namespace

TEST(ServiceConfig, CheckedInFileHasEveryValueInItsForm) {
    const ServiceConfig config = ServiceConfig::Load(ServiceConfig::DefaultPath());
    EXPECT_EQ(config.mediationSdkKey.size(), 86u);
    EXPECT_EQ(config.androidAdUnits.interstitial.size(), 16u);
    EXPECT_EQ(config.androidAdUnits.crossPromo, "0");
    EXPECT_EQ(config.attributionAppToken.size(), 12u);
    for (const auto& name : ServiceConfig::RequiredEventTokenNames())
        EXPECT_EQ(config.EventToken(name).size(), 6u) << name;
    EXPECT_EQ(ServiceConfig::RequiredEventTokenNames().size(), 25u);
    // An unknown name gives an empty string rather than an error.
    EXPECT_EQ(config.EventToken("no_such_event"), "");
}

// Each broken value is reported through the data reader (file, entry, rule) under its own field
// name, without repeating the value.
TEST(ServiceConfig, BadValuesNameTheirEntryAndField) {
    // Where to break the file, what to put there, and the object and field the error must name.
    // Some values have the right length but a bad character: 85 letters and "!" make 86, and
    // "Placeholder1" has twelve characters but a capital. The id is one short, with 11 digits in
    // its last group. A missing or unknown field is reported under the object that should hold it
    // or does, so removing "ios" names root.mediation.adUnits.
    const struct {
        const char* pointer;
        json value;  // null: remove the field
        const char* entry;
        const char* field;
    } cases[] = {
        {"/mediation/sdkKey", "SECRETSECRET", "root.mediation", "sdkKey"},
        {"/mediation/sdkKey", std::string(85, 'a') + "!", "root.mediation", "sdkKey"},
        {"/mediation/sdkKey", 5, "root.mediation", "sdkKey"},
        {"/mediation/sdkKey", nullptr, "root.mediation", "sdkKey"},
        {"/mediation/adUnits/android/interstitial", "00000000000A0001", "root.mediation.adUnits.android",
         "interstitial"},
        {"/mediation/adUnits/android/rewarded", "00000000000a0001", "root.mediation.adUnits.android", "rewarded"},
        {"/mediation/adUnits/ios/banner", "123", "root.mediation.adUnits.ios", "banner"},
        {"/mediation/adUnits/android/crossPromo", "1", "root.mediation.adUnits.android", "crossPromo"},
        {"/mediation/adUnits/ios", nullptr, "root.mediation.adUnits", "ios"},
        {"/mediation/biddingNetwork/android/appId", "00000000-0000-4000-8000-00000000000",
         "root.mediation.biddingNetwork.android", "appId"},
        {"/attribution/appToken", "placeholder", "root.attribution", "appToken"},
        {"/attribution/appToken", "Placeholder1", "root.attribution", "appToken"},
        {"/attribution/eventTokens/level_complete_5", "tkn00!", "root.attribution.eventTokens", "level_complete_5"},
        {"/attribution/eventTokens/retention_day_7", nullptr, "root.attribution.eventTokens", "retention_day_7"},
        {"/attribution/eventTokens/zz_extra", "tkn001", "root.attribution.eventTokens", "zz_extra"},  // a duplicate
        {"/attribution", json::array(), "root", "attribution"},
        {"/mediation/adUnits/android/bannr", "00000000000a0009", "root.mediation.adUnits.android", "bannr"},
        {"/telemetry", json::object(), "root", "telemetry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = CheckedInFile();
        // back() is the last part of the path and parent_pointer() the rest, so
        // "/mediation/adUnits/ios" is erased from adUnits. Assigning through a pointer creates a
        // field that is absent, which is how "bannr" and "telemetry" get in.
        const json::json_pointer pointer(c.pointer);
        if (c.value.is_null())
            doc[pointer.parent_pointer()].erase(pointer.back());
        else
            doc[pointer] = c.value;
        const Engine::ContentError error = ErrorOf(doc.dump());
        EXPECT_EQ(error.file(), "services.json") << error.what();
        EXPECT_EQ(error.entry(), c.entry) << error.what();
        // The quotes make this match a whole field name, not part of a longer one.
        EXPECT_NE(error.rule().find(std::string("'") + c.field + "'"), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find("SECRETSECRET"), std::string::npos) << error.what();
    }
}

TEST(ServiceConfig, UnreadableFilesAreClearErrors) {
    EXPECT_NE(std::string(ErrorOf("{\"mediation\": ").what()).find("not valid JSON"), std::string::npos);
    EXPECT_EQ(ErrorOf("[]").rule(), "expected an object");
    EXPECT_EQ(ErrorOf("{}").rule(), "missing field 'mediation'");
    const std::string missing = (PlatformTest::TestFolder() / "none.json").string();
    try {
        ServiceConfig::Load(missing);
        FAIL() << "no error for a missing file";
    } catch (const Engine::ContentError& e) {
        // Load puts the path it was given into the error, where Parse uses the name passed to it.
        EXPECT_EQ(e.file(), missing);
    }
}
