// A settings file as python3's configparser reads it (no interpolation,
// keys in their own case, Windows-1252), for tests that check that what
// was written reads the same to another reader.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace test_support {

// The keys and values of `section`; empty when python3 could not run, the
// file could not be parsed or it has no such section.
std::map<std::string, std::string> configparser_section(const std::filesystem::path& file,
                                                        const std::string& section);

} // namespace test_support
