// The alias index "CliIdx.dat" through the record-manager gate.
#include <string>

#include "alias_index.h"
#include "patient_files_fixture.h"
#include "patient_store.h"

namespace patient_files_test {
namespace {

using AliasIndex = PatientFiles;

// A plain lookup in an absent index creates the file, so it answers 0 with no message box. The
// expected layout is 128 bytes of alias followed by a 4-byte number, 132 in all. Both keys are
// unique: an alias has one number and a number has one alias.
TEST_F(AliasIndex, MissingIndexIsCreatedWithoutAQuestion) {
    EXPECT_EQ(AliasToNumber("SUITE-1"), 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(btrtool({"info", linux_file("CliIdx.dat").string()}),
              "CliIdx.dat: record length 132, page size 1536, 2 keys, 0 records, file flags 1 "
              "(variable-length)\n"
              "  key 0: position 1, length 128, flags 2 (string, unique, modifiable)\n"
              "  key 1: position 129, length 4, flags 6 (binary, unique, modifiable)\n");
}

TEST_F(AliasIndex, LookupAsGivenThenTrimmed) {
    const std::string long_alias(200, 'L');
    // The 200 characters exceed the 128-byte alias key, so this entry must be found although the
    // key cannot hold its whole text.
    make_alias_index({{"ABC", 7}, {"  PADDED", 8}, {long_alias, 9}});
    struct Case {
        std::string text;
        std::int32_t number;
    } cases[] = {{"ABC", 7},    {"  ABC  ", 7},  {"ABD", 0}, {"  PADDED", 8},
                 {"PADDED", 0}, {long_alias, 9}, {"", 0}};
    // "  PADDED" is found as typed, while "  ABC  " matches only after trimming. "PADDED" gives 0
    // because the stored leading blanks belong to the alias.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AliasToNumber(c.text), c.number);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(AliasIndex, CreationTakesTheNextFreeNumberOrReplacesTheNumbersAlias) {
    // The highest patient number is 41, so the next number is 42; the gap below 7 is not used.
    make_patient_file({patient(41, "A", "", "41"), patient(7, "B", "", "7")});
    make_alias_index({{"KNOWN", 7}, {"OLD", 42}});
    struct Case {
        std::string alias;
        std::int32_t number;
        std::vector<std::string> gone;
    } cases[] = {
        {"KNOWN", 7, {}},     // known: its own number, nothing added
        {"NEW", 42, {"OLD"}}, // 42 carried "OLD": the record now says "NEW"
        {"NEW", 42, {"OLD"}},
        {std::string(150, 'X'), 42, {"NEW"}},
    };
    // The rows build on each other in one index. No patient is added in between, so 42 stays the
    // next number and passes from "OLD" to "NEW" to the long alias.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        EXPECT_EQ(AliasToNumberOrCreate(c.alias), c.number);
        EXPECT_EQ(AliasToNumber(c.alias), c.number);
        for (const std::string& old : c.gone) EXPECT_EQ(AliasToNumber(old), 0) << old;
    }
    EXPECT_EQ(AliasToNumber("KNOWN"), 7);
    EXPECT_TRUE(boxes().empty());
    // "KNOWN" and the one record of number 42 remain: replacing an alias must not add a record.
    EXPECT_NE(btrtool({"info", linux_file("CliIdx.dat").string()}).find(" 2 records"),
              std::string::npos);
}

TEST_F(AliasIndex, FirstAliasOfAnEmptyPracticeGetsNumberOne) {
    make_patient_file({});
    EXPECT_EQ(AliasToNumberOrCreate("FIRST"), 1);
    EXPECT_EQ(AliasToNumber("FIRST"), 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(AliasIndex, DeletionRemovesOnlyThatAlias) {
    make_alias_index({{"ONE", 1}, {"TWO", 2}});
    DeleteAlias("ONE");
    // Deleting an alias that is not there must pass silently and leave the others.
    DeleteAlias("NONE");
    EXPECT_EQ(AliasToNumber("ONE"), 0);
    EXPECT_EQ(AliasToNumber("TWO"), 2);
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace patient_files_test
