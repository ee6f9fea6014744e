#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "win/files.h"
#include "zw/drive_control.h"
#include "zw/folders.h"

namespace files_test {

namespace {
std::atomic<int> g_counter{0};
}

void DriveFixture::SetUp() {
    // The process id and the counter give names such as t123_0 and t123_1, so neither tests
    // running side by side nor those of one process share a folder.
    base_ =
        zw::user_root() / ("t" + std::to_string(::getpid()) + "_" + std::to_string(g_counter++));
    // A folder left by an earlier process with the same id would otherwise bring its files into
    // this test.
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(c_folder());
    zw::drives::reset();
    zw::drives::DriveSettings c;
    c.folder = c_folder();
    zw::drives::set('C', c);
    zw::drives::force_attribute_fallback(false);
    ASSERT_TRUE(SetCurrentDirectory("C:\\"));
}

void DriveFixture::TearDown() {
    zw::drives::reset();
    std::error_code ec;
    // Entries cannot be removed from a folder without write permission, so it is given back before
    // the deletion.
    for (auto& p : std::filesystem::recursive_directory_iterator(base_, ec))
        std::filesystem::permissions(p.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(base_, ec);
}

std::filesystem::path DriveFixture::make_folder(const std::string& name) const {
    std::filesystem::path p = base_ / name;
    std::filesystem::create_directories(p);
    return p;
}

bool DriveFixture::write_file(const std::string& windows_path, const std::string& bytes) {
    HANDLE h = CreateFile(windows_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
              put == bytes.size();
    return CloseHandle(h) && ok;
}

std::string DriveFixture::read_file(const std::string& windows_path) {
    HANDLE h = CreateFile(windows_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
    // The error is returned as text, such as <error 2>, so that a failed comparison shows the
    // cause.
    if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
}

int run_in_child(const std::function<bool()>& body) {
    pid_t pid = ::fork();
    // _exit keeps the child from running the parent's exit handlers or going on with the remaining
    // tests.
    if (pid == 0) ::_exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 100 stands for a child that did not exit normally, for example one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Returns once the child has run setup and sent its answer. If a pipe cannot be made, pid_ stays
// -1, ready() is false and stop() does nothing.
HeldChild::HeldChild(const std::function<bool()>& setup) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        char answer = setup() ? 'y' : 'n';
        (void)!::write(up[1], &answer, 1);
        char c;
        (void)!::read(down[0], &c, 1); // until the parent closes its end
        ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    to_child_ = down[1];
    char answer = 'n';
    // The parent has closed its own writing end, so if the child dies before answering, the read
    // ends with 0 bytes and ready_ is false.
    ready_ = ::read(up[0], &answer, 1) == 1 && answer == 'y';
    ::close(up[0]);
}

HeldChild::~HeldChild() {
    stop();
}

// Closing the pipe ends the child's read and so the child, which is then waited for. Setting pid_
// to -1 lets the destructor call this again after an explicit stop.
void HeldChild::stop() {
    if (pid_ <= 0) return;
    ::close(to_child_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace files_test
