#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A data file that cannot be used: names the file, the entry and the rule it breaks. Start-up
// stops with this message rather than run half-loaded.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& entry, const std::string& rule)
        : std::runtime_error(file + ": " + entry + ": " + rule), m_File(file), m_Entry(entry), m_Rule(rule) {}
    const std::string& file() const { return m_File; }
    const std::string& entry() const { return m_Entry; }
    const std::string& rule() const { return m_Rule; }

private:
    std::string m_File;
    std::string m_Entry;
    std::string m_Rule;
};

}  // namespace Engine
