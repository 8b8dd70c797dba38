#pragma once
// Broken data files for the "a bad file stops start-up with a message naming file, entry and
// rule" tables: a shipped file with one change, written into the running test's folder, loaded,
// and the ContentError checked. One helper for every data file, so the tables read alike.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "Scene/ContentError.h"
#include "support/TestFiles.h"

namespace testing_files {

// The shipped file's text with the first `from` replaced by `to` (a failure if `from` is absent).
inline std::string Replaced(const std::string& shippedPath, const std::string& from, const std::string& to) {
    std::string text = ReadText(shippedPath);
    const auto at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "'" << from << "' is not in " << shippedPath;
        return text;
    }
    return text.replace(at, from.size(), to);
}

// The shipped file parsed, changed by `edit` and written back as text.
inline std::string Edited(const std::string& shippedPath, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json doc = nlohmann::json::parse(ReadText(shippedPath));
    edit(doc);
    return doc.dump(2);
}

// Writes `text` as <test folder>/<fileName> and expects `load` to throw a ContentError for that
// path whose message carries `rule` and, when given, whose entry is exactly `entry`.
inline void ExpectBrokenFile(const std::string& fileName, const std::string& text,
                             const std::function<void(const std::string& path)>& load, const std::string& rule,
                             const std::string& entry = "") {
    const std::string path = (TestFolder("broken") / fileName).string();
    WriteText(path, text);
    try {
        load(path);
        ADD_FAILURE() << fileName << " was accepted; expected an error carrying '" << rule << "'";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), path) << e.what();
        EXPECT_NE(std::string(e.what()).find(rule), std::string::npos) << e.what();
        if (!entry.empty()) {
            EXPECT_EQ(e.entry(), entry) << e.what();
        }
    }
}

}  // namespace testing_files
