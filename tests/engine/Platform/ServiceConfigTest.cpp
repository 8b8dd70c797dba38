#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "PlatformTestSupport.h"
#include "engine/Platform/ServiceConfig.h"

using Engine::ServiceConfig;
using nlohmann::json;

namespace {

json CheckedInFile() { return json::parse(PlatformTest::ReadText(ServiceConfig::DefaultPath())); }

// The message of the error that parsing text throws, or "" when it does not throw.
std::string ErrorOf(const std::string& text) {
    try {
        ServiceConfig::Parse(text, "services.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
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
    EXPECT_EQ(config.EventToken("no_such_event"), "");
}

// Each broken value is reported under its own field name, without repeating the value.
TEST(ServiceConfig, BadValuesNameTheirField) {
    const struct {
        const char* pointer;
        json value;  // null: remove the field
        const char* field;
    } cases[] = {
        {"/mediation/sdkKey", "SECRETSECRET", "mediation.sdkKey"},
        {"/mediation/sdkKey", std::string(85, 'a') + "!", "mediation.sdkKey"},
        {"/mediation/sdkKey", 5, "mediation.sdkKey"},
        {"/mediation/sdkKey", nullptr, "mediation.sdkKey"},
        {"/mediation/adUnits/android/interstitial", "00000000000A0001", "mediation.adUnits.android.interstitial"},
        {"/mediation/adUnits/android/rewarded", "00000000000a0001", "mediation.adUnits.android.rewarded"},
        {"/mediation/adUnits/ios/banner", "123", "mediation.adUnits.ios.banner"},
        {"/mediation/adUnits/android/crossPromo", "1", "mediation.adUnits.android.crossPromo"},
        {"/mediation/adUnits/ios", nullptr, "mediation.adUnits.ios"},
        {"/mediation/biddingNetwork/android/appId", "00000000-0000-4000-8000-00000000000",
         "mediation.biddingNetwork.android.appId"},
        {"/attribution/appToken", "placeholder", "attribution.appToken"},
        {"/attribution/appToken", "Placeholder1", "attribution.appToken"},
        {"/attribution/eventTokens/level_complete_5", "tkn00!", "attribution.eventTokens.level_complete_5"},
        {"/attribution/eventTokens/retention_day_7", nullptr, "attribution.eventTokens.retention_day_7"},
        {"/attribution/eventTokens/zz_extra", "tkn001", "attribution.eventTokens.zz_extra"},  // a duplicate token
        {"/attribution", json::array(), "attribution"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = CheckedInFile();
        const json::json_pointer pointer(c.pointer);
        if (c.value.is_null())
            doc[pointer.parent_pointer()].erase(pointer.back());
        else
            doc[pointer] = c.value;
        const std::string error = ErrorOf(doc.dump());
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
        EXPECT_EQ(error.find("services.json"), 0u) << error;
        EXPECT_EQ(error.find("SECRETSECRET"), std::string::npos) << error;
    }
}

TEST(ServiceConfig, UnreadableFilesAreClearErrors) {
    EXPECT_NE(ErrorOf("{\"mediation\": ").find("not valid JSON"), std::string::npos);
    EXPECT_NE(ErrorOf("[]").find("JSON object"), std::string::npos);
    EXPECT_NE(ErrorOf("{}").find("\"mediation\""), std::string::npos);
    const std::string missing = (PlatformTest::TestFolder() / "none.json").string();
    try {
        ServiceConfig::Load(missing);
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
}
