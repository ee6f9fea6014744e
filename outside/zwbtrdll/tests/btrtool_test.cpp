// btrtool: what it prints of a file, and its one-operation and shell modes.
#include <sstream>

#include "commands.h"
#include "test_support.h"
#include "values.h"

namespace zwbtr::testing {
namespace {

// Runs the tool inside the test process, with strings in place of its input and output streams.
// Each run replaces out and err, so the expectations always concern the latest one.
class BtrTool : public RecordManagerTest {
  protected:
    int run(std::vector<std::string> args, const std::string& input = {}) {
        std::istringstream in(input);
        std::ostringstream o, e;
        int status = btrtool::run(args, in, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
    std::string out, err;
};

TEST_F(BtrTool, PrintsTheFileDescriptionAndTheRecordsByLayout) {
    std::string file = path("CLIENTS.DAT").string();
    ASSERT_EQ(run({"create", file, "clients"}), 0);
    {
        // The block ends the handle's life before the tool opens the file.
        Handle h;
        ASSERT_EQ(h.open(file), 0);
        Bytes r = patient(300, "DUPONT", "   123");
        r[402] = 0xDD, r[403] = 0x32, r[404] = 0x0E; // 930525: 1993-05-25
        // DUPONT goes in first, so the order checked below can only come from the name key and not
        // from the order of insertion.
        ASSERT_EQ(h.insert(r), 0);
        ASSERT_EQ(h.insert(patient(7, "ANDR\xC9")), 0);
    }
    ASSERT_EQ(run({"info", file}), 0) << err;
    EXPECT_NE(out.find("record length 1010, page size 1536, 3 keys, 2 records"), std::string::npos)
        << out;
    EXPECT_NE(out.find("key 1: position 14, length 20, flags 3 (string, duplicates, modifiable)"),
              std::string::npos)
        << out;

    ASSERT_EQ(run({"dump", file, "--key", "1"}), 0) << err;
    // The byte C9 is É in Windows-1252; the tool prints it in UTF-8, as C3 89.
    std::size_t andre = out.find("name: \"ANDR\xC3\x89\"");
    std::size_t dupont = out.find("name: \"DUPONT\"");
    ASSERT_NE(andre, std::string::npos) << out;
    ASSERT_NE(dupont, std::string::npos) << out;
    EXPECT_LT(andre, dupont) << "along the name key";
    EXPECT_NE(out.find("code: \"   123\""), std::string::npos);
    EXPECT_NE(out.find("number: 300"), std::string::npos);
    EXPECT_NE(out.find("birth date: 1993-05-25"), std::string::npos);
    EXPECT_NE(out.find("2 records"), std::string::npos);

    ASSERT_EQ(run({"dump", file, "--layout", "observs", "--hex"}), 0);
    // The first six bytes are the code "   123", and 2C 01 is the number 300, lowest byte first.
    EXPECT_NE(out.find("  0000  20 20 20 31 32 33 2C 01"), std::string::npos) << out;
}

TEST_F(BtrTool, RunsOneOperationAndAnswersItsStatus) {
    std::string file = path("VILLES.DAT").string();
    ASSERT_EQ(run({"create", file, "villes"}), 0);
    // Operation 2 inserts the record and operation 5, in a run of its own, finds it by its key.
    ASSERT_EQ(run({"op", file, "2", "--data", "x:" + btrtool::to_hex(city("PARIS", "75001"))}), 0)
        << err;
    ASSERT_EQ(run({"op", file, "5", "--value", "x:" + btrtool::to_hex(city("PARIS", "75001"))}), 0);
    EXPECT_NE(out.find("status=0 len=35"), std::string::npos) << out;
    EXPECT_NE(out.find("post code: \"75001\""), std::string::npos) << out;
    // LYON was never inserted. The exit status is 1 when an operation or a file fails, and 2 when
    // the command line itself is not understood, as in the last two runs.
    EXPECT_EQ(run({"op", file, "5", "--value", "LYON"}), 1);
    EXPECT_NE(out.find("status=4"), std::string::npos);
    EXPECT_EQ(run({"info", path("MISSING.DAT").string()}), 1);
    EXPECT_NE(err.find("status 12"), std::string::npos);
    EXPECT_EQ(run({"frobnicate"}), 2);
    EXPECT_EQ(run({"op", file, "five"}), 2);
}

TEST_F(BtrTool, ShellRunsCallsOnNamedBlocks) {
    std::string file = path("OBSERVS.DAT").string();
    // The shell ends with 0 even though some of its calls fail; their statuses are found only in
    // the answers.
    ASSERT_EQ(run({"shell"}, "create " + file +
                                 " observs\n"
                                 "open " +
                                 file +
                                 "\n"
                                 "2 key=0 data=x:" +
                                 btrtool::to_hex(notes(5, "hello")) +
                                 "\n"
                                 "open " +
                                 file +
                                 " -2 block=ro\n"
                                 "5 block=ro key=0 kv=#5 len=8\n"
                                 "2 block=ro key=0 data=x:" +
                                 btrtool::to_hex(notes(6, "")) +
                                 "\n"
                                 "nonsense\n"),
              0);
    std::istringstream lines(out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    // One answer line for each of the seven commands, so answers[2] belongs to the first insert
    // and answers[4] to the get.
    ASSERT_EQ(answers.size(), 7u) << out;
    EXPECT_EQ(answers[2].substr(0, 9), "status=0 ");
    // The record is longer than the 8 bytes asked for, so the data is cut after 68 65, the "he" of
    // "hello", and the status is 22.
    EXPECT_EQ(answers[4], "status=22 len=8 key=x:05 data=x:0500000005006865");
    // The block opened with -2 could read the record just before, but an insert through it is
    // refused.
    EXPECT_EQ(answers[5].substr(0, 10), "status=46 ");
    EXPECT_EQ(answers[6].substr(0, 6), "error:");
}

} // namespace
} // namespace zwbtr::testing
