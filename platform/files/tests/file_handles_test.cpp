// File handles: dispositions, pointer, access, share modes between processes,
// byte-range locks, the 16-bit style calls and CloseHandle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "win/files.h"
#include "zw/kernel_objects.h"

namespace {

using files_test::DriveFixture;
using files_test::HeldChild;
using files_test::run_in_child;
namespace fs = std::filesystem;

// Exercises Win32 handle calls on a mapped C: drive: files are opened with CreateFile or the older
// 16-bit style calls, and the result is checked together with the error code. Rules that must hold
// between processes are tested from both sides, with a child that holds a handle while the parent
// tries an open, or the reverse. The share mode test is driven row by row from a table. The last
// test leaves files aside and checks that CloseHandle also destroys kernel objects and passes
// other handles on to a registered closer.
class FileHandleTest : public DriveFixture {};

// Runs the five dispositions with and without an existing file, then three opens that fail for
// other reasons: a missing folder, a truncate without write access and a folder opened as a file.
TEST_F(FileHandleTest, CreationDispositions) {
    // The size is compared only if the file is there at the end, so the 0 in the two rows where a
    // missing file stays missing is a filler. The error is expected on success too.
    struct Case {
        DWORD disposition;
        bool exists_before;
        bool opens;
        DWORD error;
        std::size_t size_after;
    } cases[] = {
        {CREATE_NEW, false, true, NO_ERROR, 0},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, 5},
        {CREATE_ALWAYS, false, true, NO_ERROR, 0},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
        {OPEN_EXISTING, true, true, NO_ERROR, 5},
        {OPEN_ALWAYS, false, true, NO_ERROR, 0},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 5},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
        {TRUNCATE_EXISTING, true, true, NO_ERROR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << c.disposition << " exists " << c.exists_before);
        // Removes what the previous row left. The result is not checked because the file may
        // already be missing, as in the first row.
        DeleteFile("C:\\f.dat");
        if (c.exists_before) ASSERT_TRUE(write_file("C:\\f.dat", "hello"));
        HANDLE h = CreateFile("C:\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                              0, nullptr);
        // Checked for successful opens as well, since CREATE_ALWAYS and OPEN_ALWAYS succeed and
        // still report ERROR_ALREADY_EXISTS when they met a file. It has to come before any other
        // call that could change the last error.
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        // The handle shares nothing, so it must be closed before the file is opened again to check
        // its content.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        bool there = GetFileAttributes("C:\\f.dat") != INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(there, c.exists_before || c.opens);
        // The 5 is the length of "hello": a refused CREATE_NEW and both OPEN dispositions leave it
        // alone, while CREATE_ALWAYS and TRUNCATE_EXISTING cut the file to 0.
        if (there) EXPECT_EQ(read_file("C:\\f.dat").size(), c.size_after);
    }
    EXPECT_EQ(
        CreateFile("C:\\nofolder\\f.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The file is still there from the last row, so the refusal comes from asking to truncate with
    // read access only.
    EXPECT_EQ(CreateFile("C:\\f.dat", GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(CreateDirectory("C:\\dir", nullptr));
    // An existing folder gives ERROR_ACCESS_DENIED, not a "not found" error, when it is opened
    // without the backup flag.
    EXPECT_EQ(CreateFile("C:\\dir", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Takes one handle through a growing and shrinking file: 3 bytes, 11 bytes, 5 GB and back to 2.
// Each step relies on the pointer the step before left behind.
TEST_F(FileHandleTest, PointerSizeAndEndOfFile) {
    HANDLE h = CreateFile("C:\\p.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                          nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
    // Past the end: the gap reads as zeros.
    EXPECT_EQ(SetFilePointer(h, 10, nullptr, FILE_BEGIN), 10u);
    // The text fills offsets 0 to 2 and the new byte lands at 10, so offsets 3 to 9 are the gap
    // and the size becomes 11.
    ASSERT_TRUE(WriteFile(h, "z", 1, &n, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    // 11 - 2 = 9, so the next read returns the last gap byte and the "z", although the buffer has
    // room for 8.
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 9u);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 2u);
    // Both strings are built with a length, because the first byte is a zero and would end a plain
    // C string.
    EXPECT_EQ(std::string(buf, 2), std::string("\0z", 2));
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // at the end: success, nothing read
    EXPECT_EQ(n, 0u);

    // The pointer is at 11, so moving back 20 would give -9. The call must fail and leave the
    // pointer where it was.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u); // unmoved

    // The high part: 5 GB.
    LONG high = 1;
    // A high part of 1 is 4 GB and a low part of 0x40000000 is 1 GB. The high variable is both
    // input and output, and the return value is the low half only.
    EXPECT_EQ(SetFilePointer(h, 0x40000000, &high, FILE_BEGIN), 0x40000000u);
    // A valid low half can equal INVALID_SET_FILE_POINTER, so callers tell success from failure by
    // the last error. A successful move therefore has to reset it.
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD size_high = 0;
    EXPECT_EQ(GetFileSize(h, &size_high), 0x40000000u);
    EXPECT_EQ(size_high, 1u);
    // Without a high pointer there is nowhere to return the upper half of a 5 GB position, so the
    // call fails even though the distance is 0.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END),
              INVALID_SET_FILE_POINTER); // needs the high part
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // SetEndOfFile cuts at the current pointer, so the pointer must be moved to 2 before the call.
    ASSERT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, &size_high), 2u);
    EXPECT_EQ(size_high, 0u);
    CloseHandle(h);
}

TEST_F(FileHandleTest, HandlesDoOnlyWhatTheyWereOpenedFor) {
    ASSERT_TRUE(write_file("C:\\a.dat", "data"));
    // Both opens share reading and writing so that they can exist side by side. The refusals below
    // then come from each handle's own access and not from a sharing conflict.
    HANDLE r = CreateFile("C:\\a.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    HANDLE w = CreateFile("C:\\a.dat", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    char buf[4];
    DWORD n;
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(ReadFile(w, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Changing times needs write access, and the handle is refused even though all three times are
    // null and nothing would change.
    EXPECT_FALSE(SetFileTime(r, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(r);
    CloseHandle(w);
    // No handle is opened between the two closes, so the old value cannot have passed to a new
    // file and must be reported as invalid.
    EXPECT_FALSE(CloseHandle(r));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(ReadFile(HANDLE(0x1234u), buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Short names that keep the share table below readable; the later tests use them as well.
constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

// One pair of opens and whether the second should succeed. In the row W, SR then R, SR the first
// shares the reading that the second wants, but the second does not share the writing that the
// first already has, so it is refused.
struct ShareCase {
    DWORD first_access, first_share, second_access, second_share;
    bool second_opens;
};

// The sharing rules of the reference: a second open needs the first to share
// what it asks for, and must itself share what the first already has.
const ShareCase kShareCases[] = {
    {R, SR, R, SR, true},
    {R, SR, W, SR | SW, false},
    {R, SR | SW, W, SR | SW, true},
    {W, SR, R, SR, false},
    {W, SR | SW, R, SR | SW, true},
    {R, 0, R, SR | SW, false},
    {R, SR, R, 0, false},
    {R | W, SR | SW, R | W, SR | SW, true},
    {R | W, SR | SW, R, SR, false},
    {0, 0, R | W, 0, true}, // an open for attributes only takes no part
    {R, SR | SW | SD, DELETE, SR | SW | SD, true},
    {R, SR | SW, DELETE, SR | SW | SD, false},
};

// Runs each table row with the first open in a child process and the second in this one, so the
// share state has to be visible across processes.
TEST_F(FileHandleTest, ShareModesHoldBetweenProcesses) {
    ASSERT_TRUE(write_file("C:\\CLIENTS.DAT", "records"));
    for (const auto& c : kShareCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first_access << "/" << c.first_share
                                        << " then " << c.second_access << "/" << c.second_share);
        // The child uses a lower-case spelling and the parent an upper-case one, so a conflict is
        // found only if share modes belong to the file and not to the text of the path. The handle
        // is left open on purpose and lasts as long as the child.
        HeldChild holder([&] {
            return CreateFile("C:\\clients.dat", c.first_access, c.first_share, nullptr,
                              OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE;
        });
        // The parent must not try its open before the child has the file, or the two would race
        // and a refusal could be missed.
        ASSERT_TRUE(holder.ready());
        HANDLE h = CreateFile("C:\\CLIENTS.DAT", c.second_access, c.second_share, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.second_opens);
        if (h == INVALID_HANDLE_VALUE)
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        else
            CloseHandle(h);
        // Ends this row's holder before the next one starts; otherwise its share mode would also
        // count against the next pair.
        holder.stop();
    }
}

TEST_F(FileHandleTest, ShareModesHoldWithinAProcessAndEndWithTheHandle) {
    ASSERT_TRUE(write_file("C:\\x.dat", "x"));
    HANDLE first = CreateFile("C:\\x.dat", R, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The second open shares reading and writing, but the first shares nothing, and that alone is
    // enough to refuse it.
    EXPECT_EQ(CreateFile("C:\\x.dat", R, SR | SW, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // CREATE_ALWAYS must not truncate a file it may not open.
    EXPECT_EQ(CreateFile("C:\\x.dat", W, SR | SW, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Ends the exclusive hold, so that the content can be checked and the file opened again.
    CloseHandle(first);
    EXPECT_EQ(read_file("C:\\x.dat"), "x");
    // Exclusive once more: this succeeds only if closing the first handle left none of its share
    // state behind.
    HANDLE again = CreateFile("C:\\x.dat", R, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// Deleting and renaming count as asking for delete access, so they depend on whether every open
// handle shares it.
TEST_F(FileHandleTest, DeleteAndRenameWaitForShareDelete) {
    ASSERT_TRUE(write_file("C:\\CliIdx.dat", "idx"));
    {
        // This holder shares reading and writing but not deleting, so both changes are refused
        // while an ordinary read still works.
        HeldChild holder([] {
            return CreateFile("C:\\CliIdx.dat", R | W, SR | SW, nullptr, OPEN_EXISTING, 0,
                              nullptr) != INVALID_HANDLE_VALUE;
        });
        ASSERT_TRUE(holder.ready());
        EXPECT_FALSE(DeleteFile("C:\\CliIdx.dat"));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(MoveFile("C:\\CliIdx.dat", "C:\\CliIdx.old"));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(read_file("C:\\CliIdx.dat"), "idx");
    }
    {
        // Now the holder shares deleting too, and the rename goes through while its handle is
        // still open.
        HeldChild holder([] {
            return CreateFile("C:\\CliIdx.dat", R, SR | SW | SD, nullptr, OPEN_EXISTING, 0,
                              nullptr) != INVALID_HANDLE_VALUE;
        });
        ASSERT_TRUE(holder.ready());
        EXPECT_TRUE(MoveFile("C:\\CliIdx.dat", "C:\\CliIdx.old"));
    }
    // A process that ends without closing releases everything.
    EXPECT_EQ(run_in_child([] {
                  // This open shares nothing. If it outlived the child, the delete at the end
                  // would fail with a sharing violation.
                  CreateFile("C:\\CliIdx.old", R, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                  return true;
              }),
              0);
    EXPECT_TRUE(DeleteFile("C:\\CliIdx.old"));
}

TEST_F(FileHandleTest, LockedRangesBlockOtherHandles) {
    ASSERT_TRUE(write_file("C:\\rec.dat", std::string(100, 'r')));
    HANDLE mine = CreateFile("C:\\rec.dat", R | W, SR | SW, nullptr, OPEN_EXISTING, 0, nullptr);
    // Offset and length are each passed as a low and a high half: this locks 20 bytes from offset
    // 10, that is bytes 10 to 29.
    ASSERT_TRUE(LockFile(mine, 10, 0, 20, 0));
    // Bytes 15 and 16 are inside the locked range, and even the handle that holds the lock may not
    // lock them again.
    EXPECT_FALSE(LockFile(mine, 15, 0, 2, 0));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    char buf[10];
    DWORD n;
    SetFilePointer(mine, 12, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(mine, buf, 5, &n, nullptr)); // the owner reads its own range

    EXPECT_EQ(run_in_child([] {
                  HANDLE other =
                      CreateFile("C:\\rec.dat", R | W, SR | SW, nullptr, OPEN_EXISTING, 0, nullptr);
                  char b[10];
                  DWORD got;
                  // A read of 10 bytes from 25 covers 25 to 34. Only 25 to 29 are locked, but one
                  // overlapping byte is enough to refuse the whole read.
                  SetFilePointer(other, 25, nullptr, FILE_BEGIN);
                  bool blocked = !ReadFile(other, b, 10, &got, nullptr) &&
                                 GetLastError() == ERROR_LOCK_VIOLATION;
                  SetFilePointer(other, 40, nullptr, FILE_BEGIN);
                  bool outside_ok = ReadFile(other, b, 10, &got, nullptr) && got == 10;
                  // Bytes 0 to 10 touch the locked range at byte 10 alone, which still refuses the
                  // lock.
                  bool lock_refused = !LockFile(other, 0, 0, 11, 0);
                  return blocked && outside_ok && lock_refused;
              }),
              0);
    // An unlock must name exactly the range that was locked. Freeing 5 of the 20 bytes is refused
    // and the lock stays whole.
    EXPECT_FALSE(UnlockFile(mine, 10, 0, 5, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_TRUE(UnlockFile(mine, 10, 0, 20, 0));
    EXPECT_EQ(run_in_child([] {
                  HANDLE other =
                      CreateFile("C:\\rec.dat", R, SR | SW, nullptr, OPEN_EXISTING, 0, nullptr);
                  char b[10];
                  DWORD got;
                  return ReadFile(other, b, 10, &got, nullptr) == TRUE;
              }),
              0);
    CloseHandle(mine);
}

TEST_F(FileHandleTest, OpenFileAndTheLCalls) {
    OFSTRUCT of{};
    HFILE f = OpenFile("C:\\legacy.dat", &of, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
    EXPECT_STREQ(of.szPathName, "C:\\legacy.dat");
    EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
    OFSTRUCT second{};
    // The second open denies nothing, but the first handle is exclusive. The cause is returned in
    // the structure's nErrCode field.
    EXPECT_EQ(OpenFile("C:\\legacy.dat", &second, OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
    EXPECT_EQ(second.nErrCode, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(_lclose(f), 0);

    f = _lopen("C:\\legacy.dat", OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 4, FILE_BEGIN), 4);
    char buf[4];
    // Offset 4 of "0123456789" gives "456".
    EXPECT_EQ(_lread(f, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_EQ(_llseek(f, 0, FILE_END), 10);
    // The pointer is at 10, so -100 would land before the start; the old call reports this as
    // HFILE_ERROR.
    EXPECT_EQ(_llseek(f, -100, FILE_CURRENT), HFILE_ERROR);
    _lclose(f);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);

    // A bare name is found in the Windows folder.
    char win[MAX_PATH];
    GetWindowsDirectory(win, sizeof win);
    // The file is stored in upper case and looked up in lower case. The path returned joins the
    // Windows folder to the name as the caller spelled it.
    ASSERT_TRUE(write_file(std::string(win) + "\\ZWTSPRT.INI", "[x]"));
    // For OF_EXIST and OF_DELETE the expected result is 1 and not a handle, so there is nothing to
    // close afterwards.
    EXPECT_EQ(OpenFile("zwtsprt.ini", &of, OF_EXIST), 1);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\zwtsprt.ini");
    EXPECT_EQ(OpenFile("C:\\legacy.dat", &of, OF_DELETE), 1);
    EXPECT_EQ(OpenFile("C:\\legacy.dat", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);

    f = _lcreat("C:\\ro.dat", 1); // read-only, still writable through this handle
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
    _lclose(f);
    EXPECT_EQ(GetFileAttributes("C:\\ro.dat") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    // The attribute given at creation binds later opens, so asking for write access now fails.
    EXPECT_EQ(_lopen("C:\\ro.dat", OF_WRITE), HFILE_ERROR);
}

// Sets a flag from its destructor, so the test can see that the object was really destroyed. The
// flag must outlive the object.
struct Probe : zw::KernelObject {
    bool* closed;
    explicit Probe(bool* c) : closed(c) {}
    ~Probe() override { *closed = true; }
};

// Acts as the closer of another area: it accepts a single handle value and returns FALSE for any
// other.
BOOL close_other_kind(HANDLE h) {
    return h.value == ((13u << 27) | (1u << 16) | 7u);
}

TEST_F(FileHandleTest, CloseHandleReachesOtherAreasObjects) {
    bool closed = false;
    // Ownership moves into the handle table through the unique_ptr, so from here on only the
    // handle is used to reach the object.
    HANDLE h = zw::insert_kernel_object(std::make_unique<Probe>(&closed));
    ASSERT_TRUE(h);
    EXPECT_NE(zw::find_kernel_object_as<Probe>(h), nullptr);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(closed);
    // The two values below differ only in their last part, 7 against 8, so the differing results
    // show that CloseHandle passes on the closer's own answer.
    zw::register_handle_closer(zw::HandleKind::Misc, close_other_kind);
    EXPECT_TRUE(CloseHandle(HANDLE((13u << 27) | (1u << 16) | 7u)));
    EXPECT_FALSE(CloseHandle(HANDLE((13u << 27) | (1u << 16) | 8u)));
}

} // namespace
