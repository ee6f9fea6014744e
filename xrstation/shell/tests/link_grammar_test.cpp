// The suite's command texts read into actions, and the small readers of
// codes, fields, option digits, teeth and folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_grammar.h"

namespace {

// Turns the parsed actions into pairs, which can be compared and printed without any operators on
// LinkAction.
std::vector<std::pair<LinkVerb, std::string>> parsed(std::string_view text) {
    std::vector<std::pair<LinkVerb, std::string>> out;
    for (const LinkAction& a : ParseLinkText(text)) out.emplace_back(a.verb, a.argument);
    return out;
}

using V = LinkVerb;
using Actions = std::vector<std::pair<LinkVerb, std::string>>;

// Pieces that match no command yield no action and do not stop the rest. Matching is exact: lower
// case "/p" and a missing slash are both passed over. Arguments are kept raw, including the blank
// in front of the data folder, which LinkFolder removes later.
TEST(LinkGrammar, CommandsAreSplitAtSemicolonsAndReadByPrefix) {
    struct Case {
        const char* text;
        Actions actions;
    } cases[] = {
        {"", {}},
        {";;;", {}},
        {"/P:12345,DUPONT,Jean;/T:36", {{V::Select, "12345,DUPONT,Jean"}, {V::Tooth, "36"}}},
        // The longer prefix is tested first.
        {"/PA:ABCDEFGH,X;/DA:77;/D:12",
         {{V::SelectAlias, "ABCDEFGH,X"}, {V::DeleteAlias, "77"}, {V::Delete, "12"}}},
        {"/p:1;P:1;/Q;garbage", {}},
        {"/END;/CFG;/X;/O:1,0",
         {{V::End, ""}, {V::Configure, ""}, {V::Viewer, ""}, {V::Options, "1,0"}}},
        {"/N:MARTIN,Paul", {{V::Rename, "MARTIN,Paul"}}},
        {"/SET_PATIENT_PATH_TO: D:\\DATA;/SET_XRAY_PATH_TO:X;/SET_IMG_PATH_TO:I;"
         "/SET_ARCH_XRAY_PATH_TO:AX;/SET_ARCH_IMG_PATH_TO:AI",
         {{V::DataFolder, " D:\\DATA"},
          {V::XrayFolder, "X"},
          {V::StillFolder, "I"},
          {V::XrayArchiveFolder, "AX"},
          {V::StillArchiveFolder, "AI"}}},
        {"/SET_XRAY_EXPORT_WITH_PROCESSING:1", {{V::ExportWithProcessing, "1"}}},
        {"/SET_XRAY_EXPORT_BY_LINK", {{V::ExportOn, ""}}},
        {"/SET_XRAY_EXPORT_BY_LINK_OEM_TEXT:Send", {{V::ExportLabel, "Send"}}},
        // The export test runs first on every command; the chain still follows.
        {"/SET_XRAY_EXPORT_BY_LINK/P:1", {{V::ExportOn, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text), c.actions);
    }
}

TEST(LinkGrammar, CodesAndNumbersAsCodes) {
    // The code is the leading run of letters and digits, cut to six and padded with blanks on the
    // right. NumberAsCode pads on the left instead, so the text "42" and the number 42 give
    // different codes.
    EXPECT_EQ(LinkCode("12345,DUPONT"), "12345 ");
    EXPECT_EQ(LinkCode("ABCDEFGH"), "ABCDEF");
    EXPECT_EQ(LinkCode(",DUPONT"), "      ");
    EXPECT_EQ(LinkCode(" 12"), "      ") << "a code begins with a letter or digit";
    EXPECT_EQ(LinkCode("1-2"), "1     ");
    EXPECT_EQ(NumberAsCode(42), "    42");
    EXPECT_EQ(NumberAsCode(100), "   100");
    EXPECT_EQ(NumberAsCode(123456), "123456");
    EXPECT_EQ(LeadingAlphanumerics(std::string(200, 'A'), kLinkAliasSize).size(), 127u);
}

TEST(LinkGrammar, PatientFieldsNeverReadPastTheText) {
    // The fields come in a fixed order without the patient's code, which AfterFirstComma has to
    // strip from a command's argument first. Fields the text does not reach stay empty.
    LinkPatientFields all = SplitPatientFields("DUPONT,Jean,1234567890123,12/03/1960,Mr,extra");
    EXPECT_EQ(all.name, "DUPONT");
    EXPECT_EQ(all.first_name, "Jean");
    EXPECT_EQ(all.social_security, "1234567890123");
    EXPECT_EQ(all.birth_date, "12/03/1960");
    EXPECT_EQ(all.title, "Mr") << "what follows the title is left";
    LinkPatientFields few = SplitPatientFields("DUPONT");
    EXPECT_EQ(few.name, "DUPONT");
    EXPECT_TRUE(few.first_name.empty() && few.birth_date.empty() && few.title.empty());
    LinkPatientFields empty = SplitPatientFields("");
    EXPECT_TRUE(empty.name.empty() && empty.title.empty());
    EXPECT_EQ(AfterFirstComma("12345,DUPONT,Jean"), "DUPONT,Jean");
    EXPECT_EQ(AfterFirstComma("12345"), "");
}

TEST(LinkGrammar, OptionDigitsFromTheFirstDigit) {
    using A = std::array<bool, 7>;
    // The flags are read at every second character, counted from the first digit. In "xx1,1"
    // counting starts at the third character, so two flags are set and the other five lie past the
    // end.
    EXPECT_EQ(ParseOptionDigits("1,0,1,1,0,0,1"), (A{true, false, true, true, false, false, true}));
    EXPECT_EQ(ParseOptionDigits("xx1,1"), (A{true, true, false, false, false, false, false}))
        << "positions past the end are not 1";
    EXPECT_EQ(ParseOptionDigits("0101010101010"), (A{})) << "only even positions count";
    // A text without a digit gives no value at all, which differs from seven flags that are off:
    // the caller can then leave the options alone.
    EXPECT_FALSE(ParseOptionDigits("yes,no").has_value());
    EXPECT_FALSE(ParseOptionDigits("").has_value());
}

TEST(LinkGrammar, ToothDigits) {
    struct Case {
        const char* text;
        int quadrant, tooth;
    } cases[] = {{"36", 2, 5},  {"57", -1, 6}, {"18", 0, 7},
                 {"49", 3, -1}, {"0", -1, -1}, {"", -1, -1}};
    for (const Case& c : cases) {
        // Both digits are reduced by one: "36" gives quadrant 2 and tooth 5. They are judged
        // separately, quadrants from 1 to 4 and teeth from 1 to 8, so "57" loses only its quadrant
        // and "49" only its tooth.
        LinkTooth t = ParseToothDigits(c.text);
        EXPECT_EQ(t.quadrant, c.quadrant) << c.text;
        EXPECT_EQ(t.tooth, c.tooth) << c.text;
    }
}

TEST(LinkGrammar, FoldersKeepOneBackslashAndMustFit) {
    // Leading blanks go and a closing backslash is added when it is missing. An empty text
    // therefore becomes a single backslash and not an empty folder.
    EXPECT_EQ(LinkFolder("  D:\\DATA", 260), "D:\\DATA\\");
    EXPECT_EQ(LinkFolder("D:\\DATA\\", 260), "D:\\DATA\\");
    EXPECT_EQ(LinkFolder("", 260), "\\");
    std::string fits(258, 'A'); // with the backslash and terminator: 260
    EXPECT_EQ(LinkFolder(fits, 260), fits + "\\");
    EXPECT_FALSE(LinkFolder(fits + "A", 260).has_value());
    // The limit counts the terminator: 259 letters and their backslash need 261 bytes and are
    // refused. With 258 letters the result is 259 characters long and just fits.
    EXPECT_FALSE(LinkFolder(std::string(259, 'A') + "\\", 260).has_value());
    EXPECT_EQ(LinkFolder(std::string(258, 'A') + "\\", 260)->size(), 259u);
}

} // namespace
