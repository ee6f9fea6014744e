// The notes window's phrase file: every kind of line end read whole, and
// the list written back with CR LF through a real combo box.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "patient_files_fixture.h"
#include "phrase_list.h"
#include "program_state.h"
#include "win/combo_box.h"
#include "win/window.h"

namespace patient_files_test {
namespace {

using Lines = std::vector<std::string>;

// CR, LF and both pairs each end a line. Spaces and tabs around a phrase are dropped, and so are
// lines left empty, which is why "\r\n\n\r" gives no phrases at all.
TEST(PhraseLines, EveryLineEndAndALastLineWithoutOne) {
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\n\rtwo", {"one", "two"}},
        {"  one \t\r\n\r\n   \r\n\ttwo  ", {"one", "two"}},
        {"", {}},
        {"\r\n\n\r", {}},
        {"x", {"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePhraseLines(c.bytes), c.lines) << c.bytes;
}

// Reading the bytes back gives the trimmed and cut phrases, not the originals: what writing drops
// is lost.
TEST(PhraseLines, WrittenTrimmedCutAndEndedWithCrLf) {
    const std::string long_phrase(200, 'p');
    const Lines phrases{" one ", "two", long_phrase};
    const std::string bytes = PhraseFileBytes(phrases);
    EXPECT_EQ(bytes, "one\r\ntwo\r\n" + std::string(kMaxPhraseChars, 'p') + "\r\n");
    EXPECT_EQ(ParsePhraseLines(bytes), (Lines{"one", "two", std::string(kMaxPhraseChars, 'p')}));
}

// WorkstationNumber is a global shared with other tests, so its value is saved and put back.
class PhraseFile : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        // Without CBS_SORT the box keeps the order in which phrases are added, which the
        // comparisons with the file rely on.
        combo_ = CreateWindow("COMBOBOX", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                              nullptr);
        ASSERT_TRUE(combo_);
        previous_workstation_ = WorkstationNumber;
    }
    void TearDown() override {
        WorkstationNumber = previous_workstation_;
        // TearDown also runs when SetUp stopped at a failed creation, so the handle may be null.
        if (combo_) DestroyWindow(combo_);
        PatientFiles::TearDown();
    }
    // The name ends in the workstation number as two digits, so it fits only tests that set
    // WorkstationNumber to 3.
    std::filesystem::path file() const { return linux_file("PHRASE03"); }
    Lines entries() const {
        Lines out;
        const int n = int(SendMessage(combo_, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // CB_GETLBTEXT takes no buffer size; the phrases of these tests are far shorter than
            // 200 bytes.
            char text[200] = {};
            SendMessage(combo_, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    HWND combo_ = HWND();
    std::uint16_t previous_workstation_ = 0;
};

TEST_F(PhraseFile, TheWorkstationsFileIsReadWholeAndWrittenBackWithCrLf) {
    WorkstationNumber = 3;
    for (const char* last_end : {"\r\n", "\r", "\n", ""}) {
        // The same combo box serves all four endings, so the entries of the previous round must go
        // first.
        SendMessage(combo_, CB_RESETCONTENT, 0, 0);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. Binary mode keeps the mixed line ends as written.
        std::ofstream(file(), std::ios::binary) << "Caries\r\nExtraction\n"
                                                << "Crown" << last_end;
        ReadPhraseList(combo_);
        EXPECT_EQ(entries(), (Lines{"Caries", "Extraction", "Crown"})) << "end " << last_end;
        WritePhraseList(combo_);
        std::ifstream in(file(), std::ios::binary);
        // Whatever the last line ended with, even nothing, the file comes back with CR LF after
        // each phrase.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "Caries\r\nExtraction\r\nCrown\r\n");
    }
}

// Reading alone must cope with the missing file; the later write creates it with the one phrase
// added by hand.
TEST_F(PhraseFile, AMissingFileGivesNoEntriesAndIsCreatedOnWrite) {
    WorkstationNumber = 3;
    ReadPhraseList(combo_);
    EXPECT_TRUE(entries().empty());
    SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("New"));
    WritePhraseList(combo_);
    std::ifstream in(file(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "New\r\n");
}

} // namespace
} // namespace patient_files_test
