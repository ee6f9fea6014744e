// The record operations and their statuses, on the workstation's files.
#include "test_support.h"

namespace zwbtr::testing {
namespace {

// Each test runs against both backends, so the statuses and orders expected here must be the same
// for either of them.
class Operations : public BackendTest {
  protected:
    void open_clients() {
        ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
        ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    }
    void add(std::int32_t number, std::string_view name, std::string_view code = {}) {
        ASSERT_EQ(h.insert(patient(number, name, code)), 0) << number;
    }
    // Needs a current record. The address is written over the first four bytes of h.data, so a
    // caller who still wants the record must copy it first. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::uint32_t position() {
        EXPECT_EQ(h.call(op::kGetPosition, 0, 4), 0);
        EXPECT_EQ(h.len, 4);
        return std::uint32_t(number_of(h.data, 0));
    }
    Handle h;
};

TEST_P(Operations, ShortReadsCopyTheHeadSetTheLengthAndAnswer22) {
    ASSERT_EQ(create_file(path("OBSERVS.DAT"), spec_of("observs")), 0);
    ASSERT_EQ(h.open(path("OBSERVS.DAT")), 0);
    // A record is 6 bytes of head plus the text. With 7 characters it is 13 bytes and misses a
    // buffer of 12; with 6 it just fits. A short buffer still receives its full capacity, and
    // length is what the call must report.
    struct Case {
        std::int32_t number;
        std::string text;
        std::uint16_t capacity;
        int status;
        std::uint16_t length;
    };
    const Case cases[] = {
        {1, "1234567", 12, st::kDataBufferTooShort, 12}, // a note of 7: has a note
        {2, "123456", 12, 0, 12},                        // exactly 6: no note
        {3, "", 12, 0, 6},                               // an emptied note stays
        {4, "some longer note\r\nline 2", 6, st::kDataBufferTooShort, 6},
        {5, "abc", 100, 0, 9},
    };
    for (const Case& c : cases) ASSERT_EQ(h.insert(notes(c.number, c.text)), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The filler makes untouched bytes recognisable, so a write beyond the capacity shows up
        // in the check at h.data[c.capacity].
        std::fill(h.data.begin(), h.data.end(), 0xEE);
        ASSERT_EQ(h.get(op::kGetEqual, 0, le32(c.number), c.capacity), c.status);
        EXPECT_EQ(h.len, c.length);
        Bytes whole = notes(c.number, c.text);
        EXPECT_TRUE(std::equal(h.data.begin(), h.data.begin() + c.length, whole.begin()));
        EXPECT_EQ(h.data[c.capacity], 0xEE) << "nothing past the data length";
    }
    // A note read in two steps: the head gives the length, then the whole.
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(4), 6), st::kDataBufferTooShort);
    // The text length stands in bytes 4 and 5, low byte first. Here it is 24, so the second read
    // asks for 24 + 6 = 30 bytes and gets the whole record.
    std::uint16_t length = std::uint16_t(h.data[4] | h.data[5] << 8);
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(4), std::uint16_t(length + 6)), 0);
    EXPECT_EQ(std::string(h.data.begin() + 6, h.data.begin() + 6 + length),
              "some longer note\r\nline 2");
}

TEST_P(Operations, KeyWriteBackStaysWithinTheKeyOwnLength) {
    // The offset and length say where the key lies in the record, counted from 0. The expected key
    // buffer is cut straight from the record with them.
    struct Case {
        const char* layout;
        const char* file;
        Bytes record;
        std::int8_t key;
        std::size_t offset, length;
    };
    // An alias record is 128 bytes of text followed by a 4-byte number, 132 in all, and each part
    // is a key of its own.
    Bytes alias(132, 0);
    std::copy_n("ALIAS-TEXT", 10, alias.begin());
    Bytes number = le32(77);
    std::copy(number.begin(), number.end(), alias.begin() + 128);
    const Case cases[] = {
        {"clients", "CLIENTS.DAT", patient(300, "NAME", "CODE"), 0, 6, 4},
        {"clients", "CLIENTS.DAT", patient(300, "NAME", "CODE"), 1, 13, 20},
        {"clients", "CLIENTS.DAT", patient(300, "NAME", "CODE"), 2, 0, 6},
        {"cliidx", "CliIdx.dat", alias, 0, 0, 128},
        {"cliidx", "CliIdx.dat", alias, 1, 128, 4},
        {"villes", "VILLES.DAT", city("PARIS", "75001"), 0, 0, 35},
        {"villes", "VILLES.DAT", city("PARIS", "75001"), 1, 30, 5},
        {"towns", "TOWNS.DAT", city("LONDON", "SW1A 1AA", 13), 1, 30, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file << " key " << int(c.key));
        // Several cases use the same file name. The create replaces the file of the case before,
        // which works because that case closed it.
        ASSERT_EQ(create_file(path(c.file), spec_of(c.layout)), 0);
        Handle f;
        ASSERT_EQ(f.open(path(c.file)), 0);
        ASSERT_EQ(f.insert(c.record, c.key), 0);
        // With a single record in the file, first and last are the same one, so both operations
        // must give back the same key, with data or without.
        for (int operation : {int(op::kGetFirst), op::kGetLast + op::kKeyOnly}) {
            f.key.fill(0xEE);
            ASSERT_EQ(f.get(std::uint16_t(operation), c.key), 0);
            EXPECT_TRUE(
                std::equal(f.key.begin(), f.key.begin() + c.length, c.record.begin() + c.offset));
            EXPECT_TRUE(std::all_of(f.key.begin() + c.length, f.key.end(),
                                    [](std::uint8_t b) { return b == 0xEE; }))
                << "operation " << operation;
        }
        // A key buffer shorter than the key is refused, never overrun.
        std::uint16_t len = Handle::kCapacity;
        // The engine is called directly so that the test can choose the key buffer length. For a
        // 4-byte key it claims 3.
        EXPECT_EQ(Engine::instance().call(op::kGetFirst, f.pos.data(), f.data.data(), &len,
                                          f.key.data(), std::uint8_t(c.length - 1), c.key),
                  st::kKeyBufferTooShort);
        f.close();
    }
}

TEST_P(Operations, PositionsStayStableAcrossChangesAndGetDirectSetsTheKeyPath) {
    open_clients();
    add(10, "DELTA");
    add(20, "ALPHA");
    add(30, "CHARLIE");
    add(40, "BRAVO");
    std::map<std::int32_t, std::uint32_t> positions;
    for (std::int32_t n : {10, 20, 30, 40}) {
        ASSERT_EQ(h.get(op::kGetEqual, 0, le32(n)), 0);
        // The address of each record is noted before the changes, to be compared with what the
        // engine finds afterwards.
        positions[n] = position();
    }
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(20)), 0);
    ASSERT_EQ(h.remove(), 0);
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(40)), 0);
    Bytes r = h.record();
    // BRAVO becomes ZRAVO, which moves record 40 from the front half of the name order to its end.
    // Its address must not move with it.
    r[13] = 'Z';
    ASSERT_EQ(h.update(r), 0);
    add(50, "ECHO");
    for (std::int32_t n : {10, 30, 40}) {
        SCOPED_TRACE(n);
        Bytes where = le32(std::int32_t(positions[n]));
        // The direct read takes the address from the start of the data buffer and then overwrites
        // it with the record, so it has to be put in again for each call.
        std::copy(where.begin(), where.end(), h.data.begin());
        ASSERT_EQ(h.call(op::kGetDirect, 0, Handle::kCapacity), 0);
        EXPECT_EQ(number_of(h.data), n);
        EXPECT_EQ(number_of(h.key, 0), n) << "the key of the path comes back";
    }
    Bytes gone = le32(std::int32_t(positions[20]));
    std::copy(gone.begin(), gone.end(), h.data.begin());
    // Record 50 was added after 20 was deleted and has not taken over its address; otherwise this
    // read would find it.
    EXPECT_EQ(h.call(op::kGetDirect, 0, Handle::kCapacity), st::kInvalidRecordAddress);

    // Read by number, then follow the names: DELTA, ECHO, ZRAVO.
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(10)), 0);
    std::uint32_t at = position();
    Bytes where = le32(std::int32_t(at));
    std::copy(where.begin(), where.end(), h.data.begin());
    // Key number 1 puts the walk on the name order although the record was first read by number.
    // The names are now CHARLIE (30), DELTA (10), ECHO (50) and ZRAVO (40), so the next after 10
    // is 50.
    ASSERT_EQ(h.call(op::kGetDirect, 1, Handle::kCapacity), 0);
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 50);
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 40);
    EXPECT_EQ(h.get(op::kGetNext, 1), st::kEndOfFile);
    ASSERT_EQ(h.get(op::kGetPrevious, 1), 0) << "the place survives the end";
    EXPECT_EQ(number_of(h.data), 50);
}

TEST_P(Operations, StepsFollowPhysicalOrderWithoutAKeyPath) {
    open_clients();
    add(30, "CHARLIE");
    add(10, "ALPHA");
    add(20, "BRAVO");
    add(40, "DELTA");
    // Collects the numbers until a step fails, and checks that the failure is the end of the file
    // and not an error that cut the walk short.
    auto steps = [&](std::uint16_t first, std::uint16_t next) {
        std::vector<std::int32_t> got;
        int status = h.step(first);
        while (status == 0) {
            got.push_back(number_of(h.data));
            status = h.step(next);
        }
        EXPECT_EQ(status, st::kEndOfFile);
        return got;
    };
    // The records were added as 30, 10, 20, 40, in neither number nor name order, so a walk along
    // a key could not pass for a physical one.
    EXPECT_EQ(steps(op::kStepFirst, op::kStepNext), (std::vector<std::int32_t>{30, 10, 20, 40}));
    EXPECT_EQ(steps(op::kStepLast, op::kStepPrevious), (std::vector<std::int32_t>{40, 20, 10, 30}));
    EXPECT_EQ(h.get(op::kGetNext, 0), st::kInvalidPositioning) << "a step leaves no key path";

    // A deleted record is stepped over, and a step goes on from a get.
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(10)), 0);
    ASSERT_EQ(h.remove(), 0);
    // The physical order was 30, 10, 20, 40. With 10 gone, the next step must still know its place
    // and arrive at 20, not start over at 30.
    ASSERT_EQ(h.step(op::kStepNext), 0) << "from where the deleted record stood";
    EXPECT_EQ(number_of(h.data), 20);
    EXPECT_EQ(steps(op::kStepFirst, op::kStepNext), (std::vector<std::int32_t>{30, 20, 40}));
    // The rebuild's clone gets its records in the source's physical order.
    std::fill(h.data.begin(), h.data.end(), 0);
    // A step into a buffer that is too short follows the same rule as a get: it fills the 100
    // bytes and reports 100.
    ASSERT_EQ(h.step(op::kStepFirst, 100), st::kDataBufferTooShort);
    EXPECT_EQ(h.len, 100);
}

TEST_P(Operations, WritesAnswerTheirStatusesAndLeaveTheFileAsItWas) {
    open_clients();
    add(1, "MARTIN", "A1");
    add(2, "MARTIN", "A2"); // a duplicate name is allowed
    EXPECT_EQ(h.insert(patient(1, "OTHER", "A9")), st::kDuplicateKey) << "number taken";
    EXPECT_EQ(h.insert(patient(9, "OTHER", "A1")), st::kDuplicateKey) << "code taken";
    Bytes short_record = patient(9, "OTHER", "A9");
    // One byte less than the fixed 1010 is already refused.
    short_record.pop_back();
    EXPECT_EQ(h.insert(short_record), st::kInvalidRecordLength);
    // The file has keys 0 to 2, so 3 is the first number past the last key.
    EXPECT_EQ(h.insert(patient(9, "OTHER", "A9"), 3), st::kInvalidKeyNumber);

    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(2)), 0);
    Bytes r = h.record();
    Bytes other_number = le32(3);
    // The patient number lies at offset 6, right after the 6-byte code.
    std::copy(other_number.begin(), other_number.end(), r.begin() + 6);
    EXPECT_EQ(h.update(r), st::kKeyNotModifiable) << "the patient number never changes";
    // The number stays 2 and only the code changes, to the one record 1 holds. The refused update
    // before this one left record 2 current, so no new read is needed.
    Bytes taken_code = patient(2, "MARTIN", "A1");
    EXPECT_EQ(h.update(taken_code), st::kDuplicateKey);
    // Read from the file again, since h.data alone would not show whether a refused update had
    // been written.
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(2)), 0);
    EXPECT_EQ(h.record(), patient(2, "MARTIN", "A2")) << "refused updates changed nothing";
    EXPECT_EQ(walk_numbers(h, 0), (std::vector<std::int32_t>{1, 2}));

    // A second block on the same file has its own position. It has none yet, even though h stands
    // on a record, so calls that need a current record are refused.
    Handle fresh;
    ASSERT_EQ(fresh.open(path("CLIENTS.DAT")), 0);
    EXPECT_EQ(fresh.update(patient(2, "X")), st::kInvalidPositioning);
    EXPECT_EQ(fresh.remove(), st::kInvalidPositioning);
    EXPECT_EQ(fresh.call(op::kGetPosition, 0, 4), st::kInvalidPositioning);
    ASSERT_EQ(fresh.get(op::kGetEqual, 0, le32(1)), 0);
    ASSERT_EQ(fresh.remove(), 0);
    EXPECT_EQ(fresh.remove(), st::kInvalidPositioning) << "the deleted record is no longer current";

    // Variable-length records: at least the fixed part.
    ASSERT_EQ(create_file(path("OBSERVS.DAT"), spec_of("observs")), 0);
    Handle n;
    ASSERT_EQ(n.open(path("OBSERVS.DAT")), 0);
    // Five bytes are one short of the 6-byte fixed part. A record of exactly 6 bytes, with no
    // text, is accepted just below.
    EXPECT_EQ(n.insert(Bytes{1, 0, 0, 0, 0}), st::kInvalidRecordLength);
    EXPECT_EQ(n.insert(notes(1, "")), 0);
    EXPECT_EQ(n.insert(notes(2, std::string(3000, 'x'))), 0);
}

TEST_P(Operations, NextAndPreviousGoOnFromAnInsertOrAnUpdate) {
    open_clients();
    add(1, "ALPHA");
    add(3, "CHARLIE");
    // Inserting with key number 1 makes the name order the path. BRAVO falls between ALPHA and
    // CHARLIE, so the next record is number 3.
    ASSERT_EQ(h.insert(patient(2, "BRAVO"), 1), 0);
    EXPECT_EQ(Bytes(h.key.begin(), h.key.begin() + 20), padded("BRAVO", 20)) << "key written back";
    ASSERT_EQ(h.get(op::kGetNext, 1), 0);
    EXPECT_EQ(number_of(h.data), 3);
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(2)), 0);
    Bytes r = h.record();
    Bytes name = padded("DELTA", 20);
    std::copy(name.begin(), name.end(), r.begin() + 13);
    // The record was read by number, but the update names key 1 and so moves the path to the
    // names. DELTA sorts after CHARLIE: nothing follows it, and going back gives 3 and then 1.
    ASSERT_EQ(h.update(r, 1), 0);
    EXPECT_EQ(h.get(op::kGetNext, 1), st::kEndOfFile);
    ASSERT_EQ(h.get(op::kGetPrevious, 1), 0) << "the end of the walk keeps the place";
    EXPECT_EQ(number_of(h.data), 3);
    ASSERT_EQ(h.get(op::kGetPrevious, 1), 0);
    EXPECT_EQ(number_of(h.data), 1);
}

TEST_P(Operations, MisusedCallsAnswerTheirOwnStatus) {
    open_clients();
    add(1, "ALPHA");
    struct Case {
        const char* what;
        std::uint16_t operation;
        std::int8_t key;
        int status;
    };
    // Puts the path on key 0; without a path the first case would be refused for having no
    // position instead of for the wrong key.
    ASSERT_EQ(h.get(op::kGetFirst, 0), 0);
    const Case cases[] = {
        {"next on another key than the path", op::kGetNext, 1, st::kDifferentKeyNumber},
        {"key number past the last key", op::kGetFirst, 3, st::kInvalidKeyNumber},
        {"negative key number", op::kGetEqual, -1, st::kInvalidKeyNumber},
        {"extend, not kept", 16, 0, st::kInvalidOperation},
        {"multiple-record lock", 305, 0, st::kInvalidOperation},
        {"lock on a write", 102, 0, st::kInvalidOperation},
        {"key only on a step", 74, 0, st::kInvalidOperation},
        {"no such operation", 999, 0, st::kInvalidOperation},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.get(c.operation, c.key, le32(1)), c.status) << c.what;
    }
    ASSERT_EQ(h.close(), 0);
    // A closed block and one that was never opened answer alike, and closing twice is reported,
    // not ignored.
    EXPECT_EQ(h.close(), st::kFileNotOpen);
    EXPECT_EQ(h.get(op::kGetFirst, 0), st::kFileNotOpen);
    Handle never_opened;
    EXPECT_EQ(never_opened.get(op::kGetEqual, 0, le32(1)), st::kFileNotOpen);
    EXPECT_EQ(never_opened.insert(patient(5, "X")), st::kFileNotOpen);
}

TEST_P(Operations, StatReturnsTheCreatedDescriptionWithTheRecordCount) {
    // "CLIENTS.DAT" as the workstation creates it, byte for byte.
    Bytes clients = {0xF2, 0x03, 0x00, 0x06, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Each key starts with its position, length and flags. Positions count from 1 here, so 7, 14
    // and 1 are the offsets 6, 13 and 0 used elsewhere in these tests.
    for (Bytes key : {Bytes{0x07, 0, 0x04, 0, 0x04, 0}, Bytes{0x0E, 0, 0x14, 0, 0x03, 0},
                      Bytes{0x01, 0, 0x06, 0, 0x02, 0}}) {
        key.resize(16, 0);
        clients.insert(clients.end(), key.begin(), key.end());
    }
    // The head and three keys take 16 + 3 * 16 = 64 bytes; the rest of the 176 is zeros.
    clients.resize(176, 0);
    EXPECT_EQ(spec_bytes(spec_of("clients")), clients);

    std::copy(clients.begin(), clients.end(), h.data.begin());
    std::string p = path("CLIENTS.DAT").string();
    std::copy(p.begin(), p.end(), h.key.begin());
    ASSERT_EQ(h.call(op::kCreate, 0, 176), 0);
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    add(1, "A");
    add(2, "B");
    std::fill(h.data.begin(), h.data.end(), 0xEE);
    ASSERT_EQ(h.call(op::kStat, 0, 176), 0);
    // The reported length covers the 64 bytes in use, although 176 were offered.
    EXPECT_EQ(h.len, 64);
    Bytes expected = clients;
    expected[6] = 2; // record count
    // The buffer was filled with 0xEE and the expected bytes after 64 are zeros, so stat must
    // clear the rest of the offered length. The byte just after it stays untouched.
    EXPECT_EQ(Bytes(h.data.begin(), h.data.begin() + 176), expected);
    EXPECT_EQ(h.data[176], 0xEE);
    // 40 bytes cannot hold the 64 of this description.
    EXPECT_EQ(h.call(op::kStat, 0, 40), st::kDataBufferTooShort);

    // The rebuild creates its clone from what stat gives, for every file.
    for (const char* layout :
         {"clients", "cliidx", "observs", "villes", "towns", "photos", "photocab"}) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(create_file(path("SOURCE.DAT"), spec_of(layout)), 0);
        Handle source, clone;
        ASSERT_EQ(source.open(path("SOURCE.DAT"), zwbtrdll::kOpenReadOnly), 0);
        ASSERT_EQ(source.call(op::kStat, 0, 176), 0);
        Bytes stat(source.data.begin(), source.data.begin() + 176);
        // The source is empty, so its record count is 0 and stat must match the creating
        // description exactly.
        EXPECT_EQ(stat, spec_bytes(spec_of(layout)));
        std::copy(stat.begin(), stat.end(), clone.data.begin());
        std::string q = path("TEMP.$$$").string();
        std::copy(q.begin(), q.end(), clone.key.begin());
        ASSERT_EQ(clone.call(op::kCreate, 0, 176), 0);
        ASSERT_EQ(clone.open(path("TEMP.$$$"), zwbtrdll::kOpenAccelerated), 0);
        ASSERT_EQ(clone.call(op::kStat, 0, 176), 0);
        EXPECT_EQ(Bytes(clone.data.begin(), clone.data.begin() + 176), stat);
        // Both must be closed before the next turn, because SOURCE.DAT and TEMP.$$$ are created
        // again and an open file cannot be replaced.
        source.close();
        clone.close();
    }
}

TEST_P(Operations, CreateReplacesAFileAndRefusesBadDescriptions) {
    open_clients();
    add(1, "A");
    ASSERT_EQ(h.close(), 0);
    // The default create replaces a closed file that exists; with kCreateNew, below, the same call
    // is refused.
    ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    EXPECT_EQ(h.step(op::kStepFirst), st::kEndOfFile) << "the new file is empty";
    ASSERT_EQ(h.close(), 0);
    EXPECT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients"), zwbtrdll::kCreateNew),
              st::kFileExists);

    struct Case {
        const char* what;
        std::function<void(FileSpec&)> change;
        int status;
    };
    const Case cases[] = {
        {"no key", [](FileSpec& s) { s.keys.clear(); }, st::kNumberOfKeysError},
        {"page size not a multiple of 512", [](FileSpec& s) { s.page_size = 1000; },
         st::kPageSizeError},
        {"page size 0", [](FileSpec& s) { s.page_size = 0; }, st::kPageSizeError},
        {"record length 0", [](FileSpec& s) { s.record_length = 0; }, st::kInvalidRecordLength},
        {"key past the record",
         [](FileSpec& s) {
             // A key of 4 bytes from position 1008 would end at 1011, one past the 1010 bytes of
             // the record.
             s.keys[0] = {1008, 4, 4};
         },
         st::kInvalidKeyPosition},
        {"key at position 0",
         [](FileSpec& s) {
             // Positions count from 1, so 0 lies before the record.
             s.keys[0] = {0, 4, 4};
         },
         st::kInvalidKeyPosition},
        {"empty key", [](FileSpec& s) { s.keys[1].length = 0; }, st::kInvalidKeyLength},
        {"segmented key", [](FileSpec& s) { s.keys[1].flags |= 16; }, st::kInvalidKeyFlags},
    };
    for (const Case& c : cases) {
        // Every case starts from a good description, so the one change made to it is what causes
        // the status.
        FileSpec spec = spec_of("clients");
        c.change(spec);
        EXPECT_EQ(create_file(path("BAD.DAT"), spec), c.status) << c.what;
        // A refused description must leave nothing on disk, not even an empty file.
        EXPECT_FALSE(fs::exists(path("BAD.DAT"))) << c.what;
    }
    Handle shortened;
    Bytes bytes = spec_bytes(spec_of("clients"));
    std::copy(bytes.begin(), bytes.end(), shortened.data.begin());
    std::string p = path("BAD.DAT").string();
    std::copy(p.begin(), p.end(), shortened.key.begin());
    // The head says three keys, which need 64 bytes, but only 40 are passed.
    EXPECT_EQ(shortened.call(op::kCreate, 0, 40), st::kDataBufferTooShort) << "keys cut off";
    // A missing folder has its own status at a create; an open answers file not found for it.
    EXPECT_EQ(create_file(path("no-such-folder/X.DAT"), spec_of("clients")), st::kCreateError);
}

TEST_P(Operations, ReadOnlyOpenReadsButRefusesWrites) {
    open_clients();
    add(1, "A");
    h.close();
    ASSERT_EQ(h.open(path("CLIENTS.DAT"), zwbtrdll::kOpenReadOnly), 0);
    // A current record is needed first, so that the refusals below come from the open mode and not
    // from a missing position.
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(1)), 0);
    Bytes r = h.record();
    EXPECT_EQ(h.update(r), st::kAccessDenied);
    EXPECT_EQ(h.remove(), st::kAccessDenied);
    EXPECT_EQ(h.insert(patient(2, "B")), st::kAccessDenied);
    EXPECT_EQ(walk_numbers(h, 0), (std::vector<std::int32_t>{1}));
}

TEST_P(Operations, KeyOnlyGetEqualAnswersWithoutData) {
    open_clients();
    add(42, "A", "   123");
    std::fill(h.data.begin(), h.data.end(), 0xEE);
    EXPECT_EQ(h.get(op::kGetEqual + op::kKeyOnly, 0, le32(42)), 0);
    EXPECT_EQ(h.get(op::kGetEqual + op::kKeyOnly, 0, le32(43)), st::kKeyNotFound);
    // The card's code lookups: right-aligned found, left-aligned not.
    EXPECT_EQ(h.get(op::kGetEqual + op::kKeyOnly, 2, padded("   123", 6)), 0);
    EXPECT_EQ(h.get(op::kGetEqual + op::kKeyOnly, 2, padded("123", 6)), st::kKeyNotFound);
    // Checked after four lookups, found and not found: none of them wrote to the data buffer.
    EXPECT_EQ(h.data[0], 0xEE);
}

TEST_P(Operations, ResetStartAndStopCloseEveryFileAndCanBeRepeated) {
    open_clients();
    Handle second;
    ASSERT_EQ(second.open(path("CLIENTS.DAT")), 0);
    // Two opens of the same file count as two, since each block holds its own.
    EXPECT_EQ(Engine::instance().open_file_count(), 2u);
    Handle any;
    // The reset comes through a block that never opened a file, and still closes the files of the
    // others. A second one with nothing left to close also answers 0.
    EXPECT_EQ(any.call(op::kReset, 0, 0), 0);
    EXPECT_EQ(any.call(op::kReset, 0, 0), 0);
    EXPECT_EQ(Engine::instance().open_file_count(), 0u);
    EXPECT_EQ(h.get(op::kGetFirst, 0), st::kFileNotOpen);
    EXPECT_EQ(second.close(), st::kFileNotOpen);

    EXPECT_TRUE(Engine::instance().start("/P:2048"));
    EXPECT_TRUE(Engine::instance().start("/P:2048"));
    // A block whose file was closed by the reset can be opened again without further preparation.
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    Engine::instance().stop();
    Engine::instance().stop();
    EXPECT_EQ(h.get(op::kGetFirst, 0), st::kFileNotOpen);
    EXPECT_TRUE(Engine::instance().start("/P:2048"));
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    // Opening a block again lets its earlier file go.
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    // The count is 1 and not 2, so the second open released the first instead of leaving it
    // behind.
    EXPECT_EQ(Engine::instance().open_file_count(), 1u);
}

TEST_P(Operations, AliasIndexInsertFallsBackToALockedUpdate) {
    ASSERT_EQ(create_file(path("CliIdx.dat"), spec_of("cliidx")), 0);
    ASSERT_EQ(h.open(path("CliIdx.dat")), 0);
    auto alias = [](std::string_view text, std::int32_t number) {
        Bytes r(132, 0);
        std::copy(text.begin(), text.end(), r.begin());
        Bytes n = le32(number);
        std::copy(n.begin(), n.end(), r.begin() + 128);
        return r;
    };
    ASSERT_EQ(h.insert(alias("OLD-ALIAS", 7)), 0);
    // A new alias for number 7: the insert collides on key 1, the record is
    // read by the number with a lock and takes the new alias.
    EXPECT_EQ(h.insert(alias("NEW-ALIAS", 7)), st::kDuplicateKey);
    Bytes wanted = alias("NEW-ALIAS", 7);
    // The new alias is not in the file yet, so the refused insert stored nothing and the collision
    // must have come from the number.
    ASSERT_EQ(h.get(op::kGetEqual + op::kWaitLock, 0, Bytes(wanted.begin(), wanted.begin() + 128)),
              st::kKeyNotFound);
    ASSERT_EQ(h.get(op::kGetEqual + op::kWaitLock, 1, le32(7)), 0);
    // The alias is a key too, but one that may change, unlike the patient number in CLIENTS.DAT.
    ASSERT_EQ(h.update(wanted), 0);
    ASSERT_EQ(h.get(op::kGetEqual, 1, le32(7)), 0);
    EXPECT_EQ(h.record(), wanted);
    // One entry remains for number 7: the update replaced the old alias and did not add a record.
    // The number is read at offset 128, after the text.
    EXPECT_EQ(walk_numbers(h, 1, 128), (std::vector<std::int32_t>{7}));
}

ZWBTR_ON_BOTH_BACKENDS(Operations);

} // namespace
} // namespace zwbtr::testing
