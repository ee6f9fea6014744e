// Walks (next, previous, the physical steps) answered from records read
// ahead give exactly what a keyed query per step gives, whatever happens to
// the file between two steps: writes by the walking block, by another block
// of this workstation, by another workstation, or by any SQLite connection.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <optional>
#include <thread>
#include <variant>

#include "head_map.h"
#include "server/server_file.h"
#include "server/server_link.h"
#include "server/server_settings.h"
#include "test_support.h"
#include "values.h"
#include "zw/codepage.h"

namespace zwbtr::testing {
namespace {

// Who changes the file between two steps of the walk.
enum class Who { Walker, OtherBlock, OtherProcess };

struct Step {
    std::uint16_t operation; // a get (with key) or a step
    std::int8_t key = 1;
    int times = 1;
};
struct Insert {
    Who who;
    std::int32_t number;
    const char* name;
};
struct Remove {
    Who who;
    std::int32_t number;
};
struct Rename {
    Who who;
    std::int32_t number;
    const char* name;
};
// Same keys, other bytes: the next read must show them.
struct Rewrite {
    Who who;
    std::int32_t number;
};
// A record damaged behind the engine's back, by a connection of its own.
struct Damage {
    std::int32_t pos;
};
using Action = std::variant<Step, Insert, Remove, Rename, Rewrite, Damage>;

struct Scenario {
    std::string what;
    std::vector<Action> actions;
};

constexpr const char* kNames[] = {"DUPONT", "MARTIN", "BERNARD", "DUPONT", "PETIT"};
constexpr int kPatients = 20;

Bytes record_of(std::int32_t number, std::string_view name, char mark = ' ') {
    Bytes r = patient(number, name);
    r[300] = std::uint8_t(mark);
    return r;
}

// The changes of a server file this workstation has been told of, read
// through the connection its walks use. The server tells of another
// workstation's write a moment after it answered it, and a walk sees the
// write once told: a test waits for the telling, however long it takes.
class ServerNotices {
  public:
    explicit ServerNotices(const fs::path& data_file) {
        auto settings = server_settings_for(data_file);
        if (!settings.ok() || !*settings) return;
        auto link = ServerLink::connect(**settings);
        if (!link.ok()) return;
        auto id = ServerFile::find(**link, zw::fold_1252(data_file.filename().string()));
        if (!id.ok()) return;
        link_ = *link;
        id_ = *id;
    }
    std::uint32_t told() { return link_ ? link_->changes(id_).value_or(0) : 0; }
    // True once more than `before` changes were told (within 10 s).
    bool told_past(std::uint32_t before) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (told() <= before) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

  private:
    std::shared_ptr<ServerLink> link_;
    std::int64_t id_ = 0;
};

// Runs a scenario on a file of its own and writes down every answer.
class ScenarioRun {
  public:
    // Starts from a copy of the patients file (embedded), or from the same
    // records written anew in a schema of the run's own (server).
    ScenarioRun(const fs::path& patients, const fs::path& folder, bool read_ahead)
        : file_(folder / "CLIENTS.DAT"), on_server_(patients.empty()) {
        fs::create_directories(folder);
        if (on_server_) {
            use_server(folder);
            EXPECT_EQ(create_file(file_, spec_of("clients")), 0);
            Handle h;
            EXPECT_EQ(h.open(file_), 0);
            for (int n = 1; n <= kPatients; ++n) {
                EXPECT_EQ(h.insert(record_of(n, kNames[n % 5])), 0);
            }
            EXPECT_EQ(h.close(), 0);
        } else {
            fs::copy_file(patients, file_);
        }
        Engine::instance().set_read_ahead(read_ahead);
        EXPECT_EQ(walker_.open(file_), 0);
        EXPECT_EQ(other_.open(file_), 0);
        EXPECT_EQ(peer_.status("open " + file_.string()), 0);
    }
    ~ScenarioRun() {
        walker_.close();
        other_.close();
        Engine::instance().set_read_ahead(true);
    }

    std::vector<std::string> play(const std::vector<Action>& actions) {
        for (const Action& a : actions) std::visit([&](const auto& x) { act(x); }, a);
        return trace_;
    }

  private:
    void note(const std::string& what, int status, const Handle* h = nullptr) {
        std::string line = what + " -> " + std::to_string(status);
        if (h && (status == 0 || status == st::kDataBufferTooShort)) {
            Bytes r = h->record();
            line += " #" + std::to_string(number_of(r)) + " " +
                    std::string(r.begin() + 13, r.begin() + 33) + " mark=" + char(r[300]) +
                    " len=" + std::to_string(r.size());
        }
        trace_.push_back(line);
    }

    void act(const Step& s) {
        for (int i = 0; i < s.times; ++i) {
            int status = walker_.call(s.operation, s.key, Handle::kCapacity);
            note("op " + std::to_string(s.operation) + " key " + std::to_string(s.key), status,
                 &walker_);
        }
    }

    // The record of number, found on the block that is to change it (the
    // walker keeps its own place: it changes the record it stands on).
    int find(Who who, std::int32_t number) {
        if (who == Who::Walker) return 0;
        if (who == Who::OtherBlock) return other_.get(op::kGetEqual, 0, le32(number));
        return peer_.status("5 key=0 kv=#" + std::to_string(number) + " len=1010");
    }
    Handle& here(Who who) { return who == Who::Walker ? walker_ : other_; }

    // The changes told before another workstation's write; then, once it
    // succeeded, the wait until the server told of it too.
    std::uint32_t before_change(Who who) {
        if (!on_server_ || who != Who::OtherProcess) return 0;
        if (!notices_) notices_.emplace(file_);
        return notices_->told();
    }
    void settle(Who who, std::uint32_t before, int status) {
        if (on_server_ && who == Who::OtherProcess && status == 0)
            EXPECT_TRUE(notices_->told_past(before)) << "the server told of the change";
    }

    void act(const Insert& i) {
        Bytes r = record_of(i.number, i.name);
        const std::uint32_t before = before_change(i.who);
        int status = i.who == Who::OtherProcess
                         ? peer_.status("2 key=0 data=x:" + btrtool::to_hex(r))
                         : here(i.who).insert(r, i.who == Who::Walker ? 1 : 0);
        settle(i.who, before, status);
        note("insert " + std::to_string(i.number), status);
    }
    void act(const Remove& d) {
        int status = find(d.who, d.number);
        const std::uint32_t before = before_change(d.who);
        if (status == 0)
            status = d.who == Who::OtherProcess ? peer_.status("4") : here(d.who).remove();
        settle(d.who, before, status);
        note("delete " + std::to_string(d.number), status);
    }
    void write(Who who, std::int32_t number, const Bytes& r) {
        int status = find(who, number);
        const std::uint32_t before = before_change(who);
        if (status == 0) {
            status = who == Who::OtherProcess
                         ? peer_.status("3 key=1 data=x:" + btrtool::to_hex(r) + " len=1010")
                         : here(who).update(r, 1);
        }
        settle(who, before, status);
        note("update " + std::to_string(number), status);
    }
    // The walker changes the record it stands on, whichever it is.
    std::int32_t target(Who who, std::int32_t number) const {
        return who == Who::Walker ? number_of(walker_.data) : number;
    }
    void act(const Rename& u) {
        std::int32_t number = target(u.who, u.number);
        write(u.who, number, record_of(number, u.name));
    }
    void act(const Rewrite& u) {
        std::int32_t number = target(u.who, u.number);
        write(u.who, number, record_of(number, kNames[number % 5], '*'));
    }
    void act(const Damage& d) {
        if (on_server_) {
            note("damage " + std::to_string(d.pos), 0);
            return; // a table is not damaged from outside
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        std::string sql =
            "UPDATE records SET data = substr(data, 1, 1009) WHERE pos = " + std::to_string(d.pos);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        note("damage " + std::to_string(d.pos), 0);
    }

    fs::path file_;
    bool on_server_;
    Handle walker_, other_;
    Peer peer_;
    std::optional<ServerNotices> notices_;
    std::vector<std::string> trace_;
};

class Walks : public BackendTest {
  protected:
    // kPatients patients, numbered from 1, named after kNames.
    fs::path patients_file() {
        if (on_server()) return {};
        fs::path file = path("patients.dat");
        EXPECT_EQ(create_file(file, spec_of("clients")), 0);
        Handle h;
        EXPECT_EQ(h.open(file, zwbtrdll::kOpenAccelerated), 0);
        for (int n = 1; n <= kPatients; ++n) EXPECT_EQ(h.insert(record_of(n, kNames[n % 5])), 0);
        EXPECT_EQ(h.close(), 0);
        return file;
    }
};

Step next(int times = 1, std::int8_t key = 1) {
    return {op::kGetNext, key, times};
}
Step previous(int times = 1, std::int8_t key = 1) {
    return {op::kGetPrevious, key, times};
}
Step first(std::int8_t key = 1) {
    return {op::kGetFirst, key};
}
Step last(std::int8_t key = 1) {
    return {op::kGetLast, key};
}
Step step(std::uint16_t operation, int times = 1) {
    return {operation, 0, times};
}

TEST_P(Walks, ReadAheadAnswersAsAKeyedQueryPerStepWhateverHappensBetweenSteps) {
    const Who kWho[] = {Who::OtherBlock, Who::OtherProcess};
    std::vector<Scenario> scenarios = {
        {"a whole walk each way, past the end", {first(), next(25), last(), previous(25)}},
        {"along the unique binary key", {first(0), next(7, 0), previous(3, 0), next(30, 0)}},
        {"in physical order",
         {step(op::kStepFirst), step(op::kStepNext, 25), step(op::kStepLast),
          step(op::kStepPrevious, 25)}},
        {"turning back and forth", {first(), next(5), previous(2), next(1), previous(1), next(9)}},
        {"key-only and locked steps mixed in",
         {first(), next(3), Step{op::kGetNext + op::kKeyOnly, 1},
          Step{op::kGetNext + op::kNoWaitLock, 1}, next(3),
          Step{op::kStepNext + op::kNoWaitLock, 0}, Step{op::kGetNext, 1}, next(20)}},
        {"a damaged record ahead is met every time", {first(), next(2), Damage{9}, next(25)}},
        {"the walker deletes where it stands and goes on",
         {first(), next(4), Remove{Who::Walker, 0}, next(3), previous(2)}},
        {"the walker renames where it stands and goes on from there",
         {first(), next(4), Rename{Who::Walker, 0, "AAAA"}, next(3), previous(2),
          Rename{Who::Walker, 0, "ZZZZ"}, previous(3), next(3)}},
        {"the walker rewrites where it stands",
         {first(), next(2), Rewrite{Who::Walker, 0}, next(5)}},
    };
    for (Who who : kWho) {
        const bool peer = who == Who::OtherProcess;
        std::string by = peer ? " (another workstation)" : " (another block)";
        // DUPONT is 3, 8, 13, 18 and 4, 9, 14, 19; MARTIN is 1, 6, 11, 16.
        std::vector<Scenario> moved = {
            {"an insert ahead shows, one behind does not",
             {first(), next(3), Insert{who, 40, "DUPONT"}, Insert{who, 41, "BERNARD"}, next(25)}},
            {"a delete ahead is skipped",
             {first(), next(3), Remove{who, 19}, Remove{who, 8}, next(25)}},
            {"a record moved behind is not met again, one moved ahead is",
             {first(), next(6), Rename{who, 13, "AAAA"}, Rename{who, 2, "ZZZZ"}, next(25)}},
            {"a record rewritten ahead shows its new bytes",
             {first(), next(1), Rewrite{who, 18}, next(25), previous(4), Rewrite{who, 3},
              previous(25)}},
            {"an insert after the end is found by the next step",
             {first(), next(30), Insert{who, 50, "ZZZZ"}, next(2), step(op::kStepFirst),
              step(op::kStepNext, 30), Insert{who, 51, "ZZZZ"}, step(op::kStepNext, 2)}},
            {"the record the walker stands on goes away",
             {first(), next(5), Remove{who, 6}, next(3), previous(3)}},
            {"changes at every few steps, physical order",
             {step(op::kStepFirst), step(op::kStepNext, 2), Insert{who, 60, "X"},
              step(op::kStepNext, 4), Remove{who, 9}, step(op::kStepNext, 3), Rewrite{who, 12},
              step(op::kStepNext, 30), step(op::kStepPrevious, 5), Remove{who, 60},
              step(op::kStepPrevious, 30)}},
            {"changes at every few steps along a long run",
             {first(0), next(2, 0), Insert{who, 70, "X"}, next(6, 0), Remove{who, 14}, next(3, 0),
              Insert{who, 15 + 100, "X"}, next(30, 0)}},
        };
        for (Scenario& s : moved) {
            s.what += by;
            scenarios.push_back(std::move(s));
        }
    }

    const fs::path patients = patients_file();
    int index = 0;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        std::string sub = "scenario" + std::to_string(index++);
        std::vector<std::string> keyed =
            ScenarioRun(patients, folder / sub / "keyed", false).play(s.actions);
        std::vector<std::string> ahead =
            ScenarioRun(patients, folder / sub / "ahead", true).play(s.actions);
        EXPECT_EQ(ahead, keyed);
        Engine::instance().stop();
    }
}

TEST_P(Walks, AWalkSeesWhatAnotherWorkstationCommittedBeforeTheStep) {
    // The same facts spelled out, so that the comparison above cannot agree
    // on a wrong answer: DUPONT's four records, then one the peer adds.
    ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
    Handle h;
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    for (int n : {1, 2, 3, 4}) ASSERT_EQ(h.insert(record_of(n, n == 3 ? "MARTIN" : "DUPONT")), 0);
    Peer peer;
    ASSERT_EQ(peer.status("open " + path("CLIENTS.DAT").string()), 0);
    ASSERT_EQ(h.get(op::kGetFirst, 1), 0);
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 2);
    std::optional<ServerNotices> notices;
    if (on_server()) notices.emplace(path("CLIENTS.DAT"));
    const std::uint32_t before = notices ? notices->told() : 0;
    ASSERT_EQ(peer.status("2 key=0 data=x:" + btrtool::to_hex(record_of(9, "DUPONT"))), 0);
    ASSERT_EQ(peer.status("5 key=0 kv=#4 len=1010"), 0);
    ASSERT_EQ(peer.status("4"), 0);
    // A server tells of the changes a moment after it answered the peer.
    if (notices) ASSERT_TRUE(notices->told_past(before + 1));
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 9) << "4 was deleted, 9 added after the last DUPONT";
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 3);
    EXPECT_EQ(h.get(op::kGetNext, 1), st::kEndOfFile);
    EXPECT_EQ(h.get(op::kGetNext, 1), st::kEndOfFile);
}

// Steps read the file's change counter from a map of its head. A file
// emptied or shortened under the map by another program must not end this
// one: each walk answers as its keyed query does, with read-ahead and without.
TEST_F(RecordManagerTest, AWalkOverAFileShortenedUnderItAnswersAsAKeyedQuery) {
    struct Cut {
        const char* what;
        std::uintmax_t size;
    };
    for (const Cut& cut : {Cut{"emptied", 0}, Cut{"cut inside its header", 50}}) {
        SCOPED_TRACE(cut.what);
        std::vector<int> answers[2];
        for (bool read_ahead : {true, false}) {
            Engine::instance().set_read_ahead(read_ahead);
            const fs::path file = path(std::string(cut.what).substr(0, 3) +
                                       (read_ahead ? "A.DAT" : "K.DAT"));
            ASSERT_EQ(create_file(file, spec_of("clients")), 0);
            Handle h;
            ASSERT_EQ(h.open(file), 0);
            for (int n = 1; n <= 6; ++n) ASSERT_EQ(h.insert(record_of(n, "DUPONT")), 0);
            ASSERT_EQ(h.get(op::kGetFirst, 1), 0);
            for (int i = 0; i < 3; ++i) ASSERT_EQ(h.get(op::kGetNext, 1), 0);
            fs::resize_file(file, cut.size);
            std::vector<int>& seen = answers[read_ahead ? 0 : 1];
            for (int i = 0; i < 3; ++i) seen.push_back(h.get(op::kGetNext, 1));
            seen.push_back(h.step(op::kStepNext));
            h.close();
            Engine::instance().stop();
        }
        Engine::instance().set_read_ahead(true);
        EXPECT_EQ(answers[0], answers[1]);
        EXPECT_NE(answers[0].back(), 0) << "an emptied file has no record to step to";
    }
}

// The program's own faults are not swallowed by the map's handler.
TEST(HeadMapDeathTest, ABusErrorOutsideTheMapsStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path file = fresh_folder() / "other.bin";
    write_file(file, std::string(8192, 'x'));
    EXPECT_DEATH(
        {
            int fd = ::open(file.c_str(), O_RDWR);
            auto head = HeadMap::map(fd); // installs the handler
            auto* page = static_cast<volatile char*>(
                mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
            ftruncate(fd, 0);
            std::fprintf(stderr, "%d", page[4096]);
        },
        "");
}

ZWBTR_ON_BOTH_BACKENDS(Walks);

} // namespace
} // namespace zwbtr::testing
