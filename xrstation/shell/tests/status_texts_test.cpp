// Every status the record manager can answer has its text in both language
// libraries: the statuses of the record manager's page, those of its header,
// and strings 8600 + status of English and French, compared as lists.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "record_manager_gate.h"
#include "win/modules.h"
#include "win/resources.h"
#include "xrres_ids.h"

namespace {

// A file that cannot be opened gives an empty string. The callers then do not find their heading,
// and substr throws at that position, so the test fails instead of comparing empty lists.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first column of the table under "### Statuses".
std::set<int> documented_statuses() {
    std::string page = read_text(ZW_SOURCE_DIR "/docs/record-manager.md");
    std::size_t start = page.find("### Statuses");
    // Three number signs do not match this pattern, so the section runs on to the next heading of
    // the second level, or to the end of the page when there is none.
    std::size_t end = page.find("\n## ", start);
    std::string table = page.substr(start, end - start);
    std::set<int> out;
    // A match starts at the line break before a row and needs a plain number in the first cell,
    // which leaves out the title row and the line of dashes.
    std::regex row(R"(\n\| (\d+) \|)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row);
         it != std::sregex_iterator(); ++it)
        out.insert(std::stoi((*it)[1]));
    return out;
}

// The constants of namespace status in the call library's header.
std::set<int> header_statuses() {
    std::string header = read_text(ZW_SOURCE_DIR "/outside/zwbtrdll/include/zwbtrdll.h");
    std::size_t start = header.find("namespace status {");
    std::string body = header.substr(start, header.find("} // namespace status") - start);
    std::set<int> out;
    // Only decimal constants in exactly this spelling are found. One written otherwise would be
    // missing from the set and show up as a difference from the page.
    std::regex constant(R"(std::int16_t k\w+ = (\d+);)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), constant);
         it != std::sregex_iterator(); ++it)
        out.insert(std::stoi((*it)[1]));
    return out;
}

std::set<int> status_texts(HMODULE library) {
    std::set<int> out;
    // Only 0 to 99 are tried. A documented status of 100 or more would be reported as having no
    // text until this limit is raised.
    for (int status = 0; status < 100; ++status) {
        char text[256] = "";
        int n = LoadString(library, RECORD_MANAGER_STATUS_TEXTS + status, text, sizeof text);
        if (n > 0) {
            out.insert(status);
            // With its closing null, a text of 127 characters fills 128 bytes.
            EXPECT_LE(n, 127) << "status " << status;
        }
    }
    return out;
}

TEST(StatusTexts, EveryStatusOfTheRecordManagerHasItsTextInBothLanguages) {
    std::set<int> documented = documented_statuses();
    // Guards against patterns that no longer match anything: two empty sets would compare as
    // equal.
    ASSERT_GT(documented.size(), 20u);
    EXPECT_EQ(documented, header_statuses()) << "the page and the header list the same statuses";
    // Status 0 has no text, while the inactive status has one without being in the page's table,
    // so the expected set is adjusted for both.
    documented.erase(0);
    documented.insert(kRecordManagerInactive);

    HMODULE english = LoadLibrary("XRRESEN.DLL");
    HMODULE french = LoadLibrary("XRRESFR.DLL");
    ASSERT_TRUE(english && french);
    // The sets must be equal, so a text for an undocumented status fails as well as a missing one.
    EXPECT_EQ(status_texts(english), documented);
    EXPECT_EQ(status_texts(french), documented);
    for (HMODULE library : {english, french}) {
        char text[256] = "";
        ASSERT_GT(LoadString(library, IDS_RECORD_MANAGER_ERROR, text, sizeof text), 0);
        // The message is a format string, so each translation has to keep the place for the
        // number.
        EXPECT_NE(std::string(text).find("%d"), std::string::npos);
        EXPECT_GT(LoadString(library, IDS_CREATE_PATIENT_FILE, text, sizeof text), 0);
        EXPECT_GT(LoadString(library, IDS_PATIENT_LOCKED, text, sizeof text), 0);
    }
    FreeLibrary(english);
    FreeLibrary(french);
}

} // namespace
