// Output targets of the printer devices and the life of a document file.
#include "output_target.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text_util.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/system_info.h"
#include "zw/codepage.h"
#include "zw/paths.h"
#include "zw/printing.h"

// Reads the output setting and carries a document from a temporary file to its final place.
// DocumentFile::create opens the file, write gathers bytes in a buffer, and publish closes the
// file before it renames it, moves it or passes it to lp. A non-empty temp_path_ means that the
// object still owns a file to delete; publish and discard empty it, so the destructor then has
// nothing to do. The place of the last document and the last error are kept in two slots shared by
// the whole process.
extern char** environ;

namespace zw::printing {

namespace {

constexpr std::size_t kWriteBuffer = 1 << 20;
constexpr std::size_t kMaxNameChars = 120;

std::string& last_document_slot() {
    static std::string s;
    return s;
}
std::string& last_error_slot() {
    static std::string s;
    return s;
}

// Takes the name without its extension. COM and LPT count only with one digit from 1 to 9, so
// "LPT1" matches while "COM0" and "COM10" do not.
bool is_device_name(std::string_view base) {
    static constexpr std::string_view fixed[] = {"CON", "PRN", "AUX", "NUL"};
    std::string upper = zw::fold_1252(base);
    for (auto n : fixed)
        if (upper == n) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

bool valid_queue_name(std::string_view q) {
    // The name becomes an argument of its own to lp, where a leading '-' could be read as an
    // option.
    if (q.empty() || q.front() == '-') return false;
    for (unsigned char c : q)
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '#' || c >= 0x80) return false;
    return true;
}

std::string win_error_text(const char* what, std::string_view path, DWORD error) {
    return std::string(what) + " " + std::string(path) + " (error " + std::to_string(error) + ")";
}

// Renames without ever replacing a file that is there.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The kernel checks the name and renames in one step, so two jobs finishing together cannot
    // both take the same name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors lead to the hard link. Others go back to the caller, above all EEXIST,
    // on which publish tries the next number.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: a hard link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

} // namespace

void note_document(std::string where) {
    last_document_slot() = std::move(where);
}

void note_job_error(std::string error) {
    // Logged before the move, which leaves `error` without its text.
    OutputDebugString(("Printing: " + error + "\n").c_str());
    last_error_slot() = std::move(error);
}

std::string last_document() {
    return last_document_slot();
}
std::string last_job_error() {
    return last_error_slot();
}

std::optional<OutputTarget> parse_target(std::string_view text, std::string& error) {
    std::string_view t = trim_blanks(text);
    OutputTarget target;
    if (t.empty()) {
        error = "no output folder or print queue is set";
        return std::nullopt;
    }
    // Case does not matter, and the colon is needed once there is more than "lp": "lpfiles" is a
    // folder.
    if (zw::equal_nocase_1252(t, "lp") ||
        (t.size() >= 3 && zw::equal_nocase_1252(t.substr(0, 3), "lp:"))) {
        target.kind = OutputTarget::Kind::Queue;
        // The size test keeps substr(3) from throwing on the two characters of "lp". Both "lp" and
        // "lp:" leave the queue empty, which means the default one; "lp: office" gives "office".
        target.queue = std::string(trim_blanks(t.size() > 3 ? t.substr(3) : std::string_view()));
        if (!target.queue.empty() && !valid_queue_name(target.queue)) {
            error = "the print queue name \"" + target.queue + "\" is not valid";
            return std::nullopt;
        }
        return target;
    }
    target.kind = OutputTarget::Kind::Folder;
    // Whether the folder exists is found out in DocumentFile::create, not here.
    target.path = std::string(t);
    return target;
}

std::string safe_file_name(std::string_view document_name) {
    std::string s;
    // Bytes from 0x80 up stay, so accented letters survive. The null byte is caught by the first
    // test; strchr would also find it, as the end of its list.
    for (unsigned char c : document_name)
        s += (c < 0x20 || c == 0x7F || std::strchr("<>:\"/\\|?*", c)) ? '_' : static_cast<char>(c);
    auto trim_ends = [](std::string& v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '.')) v.erase(v.begin());
        while (!v.empty() && (v.back() == ' ' || v.back() == '.')) v.pop_back();
    };
    trim_ends(s);
    // The cut can leave a blank or dot at the new end, hence the second trim: if character 120 is
    // a blank, 119 remain.
    if (s.size() > kMaxNameChars) {
        s.resize(kMaxNameChars);
        trim_ends(s);
    }
    if (s.empty()) return "Document";
    // Looks only at the part before the first dot, because an extension does not free a device
    // name: "con.txt" becomes "_con.txt". The same holds for the ".pdf" that publish adds.
    if (is_device_name(std::string_view(s).substr(0, s.find('.')))) s.insert(s.begin(), '_');
    return s;
}

std::unique_ptr<DocumentFile> DocumentFile::create(const OutputTarget& target, std::string& error) {
    std::string folder;
    switch (target.kind) {
    case OutputTarget::Kind::Folder:
        folder = target.path;
        break;
    case OutputTarget::Kind::File: {
        auto full = zw::full_windows_path(target.path);
        if (!full) {
            error =
                win_error_text("the output file name is not valid:", target.path, GetLastError());
            return nullptr;
        }
        // Keeps the backslash: "C:\out\a.pdf" gives "C:\out\", and a file in the root gives "C:\"
        // and not "C:", which would mean the drive's current folder.
        folder = full->substr(0, full->find_last_of('\\') + 1);
        break;
    }
    case OutputTarget::Kind::Queue: {
        char temp[MAX_PATH] = {};
        if (!GetTempPath(sizeof temp, temp)) {
            error = "the temporary folder cannot be found";
            return nullptr;
        }
        folder = temp;
        break;
    }
    }
    DWORD attributes = GetFileAttributes(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // ERROR_DIRECTORY steps in when the last error is 0, as it can be when the path exists but
        // is no folder.
        error = win_error_text("the output folder cannot be used:", folder,
                               GetLastError() ? GetLastError() : ERROR_DIRECTORY);
        return nullptr;
    }
    char temp_name[MAX_PATH] = {};
    // With 0 as the number this call also creates the file to reserve its name. CreateFile
    // therefore opens an existing file, and a failure there has to delete it.
    if (!GetTempFileName(folder.c_str(), "zwp", 0, temp_name)) {
        error = win_error_text("no file can be written in", folder, GetLastError());
        return nullptr;
    }
    HANDLE file = CreateFile(temp_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) {
        error = win_error_text("no file can be written in", folder, GetLastError());
        DeleteFile(temp_name);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<DocumentFile> doc(new DocumentFile);
    doc->target_ = target;
    doc->temp_path_ = temp_name;
    doc->file_ = file;
    doc->buffer_.reserve(kWriteBuffer);
    return doc;
}

DocumentFile::~DocumentFile() {
    discard();
}

bool DocumentFile::flush() {
    if (failed_ || buffer_.empty()) return !failed_;
    DWORD written = 0;
    // A short write counts as a failure. failed_ is not reset, so later writes are refused and
    // publish reports the error kept here.
    if (!WriteFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, nullptr) ||
        written != buffer_.size()) {
        write_error_ = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        failed_ = true;
    }
    buffer_.clear();
    return !failed_;
}

bool DocumentFile::write(std::span<const std::uint8_t> bytes) {
    if (failed_ || file_ == HANDLE()) return false;
    while (!bytes.empty()) {
        // Room is at least 1, since a full buffer is flushed in the same pass. With 1,000,000
        // bytes held and 100,000 coming in, 48,576 fill the buffer, it is flushed, and 51,424 stay
        // for later. A true result can thus mean buffered, not yet on disk.
        std::size_t room = kWriteBuffer - buffer_.size();
        std::size_t n = std::min(room, bytes.size());
        buffer_.insert(buffer_.end(), bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(n));
        bytes = bytes.subspan(n);
        if (buffer_.size() == kWriteBuffer && !flush()) return false;
    }
    return true;
}

bool DocumentFile::close() {
    if (file_ == HANDLE()) return !failed_;
    flush();
    // CloseHandle stands first so that it runs even after a failed write; the earlier error is
    // then kept.
    if (!CloseHandle(file_) && !failed_) {
        write_error_ = GetLastError();
        failed_ = true;
    }
    file_ = HANDLE();
    return !failed_;
}

void DocumentFile::discard() {
    if (temp_path_.empty()) return;
    // Closed before deleting, because the file was opened without sharing.
    if (file_ != HANDLE()) {
        CloseHandle(file_);
        file_ = HANDLE();
    }
    DeleteFile(temp_path_.c_str());
    temp_path_.clear();
}

bool DocumentFile::publish(std::string_view document_name, int copies, std::string& where,
                           std::string& error) {
    if (temp_path_.empty()) {
        error = "the document was already finished";
        return false;
    }
    // The last buffered bytes are written here, so a full disk may show up only now, before any
    // final name is given.
    if (!close()) {
        error = win_error_text("the document could not be written to", temp_path_, write_error_);
        discard();
        return false;
    }
    auto temp = zw::to_linux_path(temp_path_);
    if (!temp) {
        error = win_error_text("the document's file is gone:", temp_path_, GetLastError());
        discard();
        return false;
    }
    switch (target_.kind) {
    case OutputTarget::Kind::Queue: {
        // hand_to_print_queue waits for lp to end, so the file stays readable until then and is
        // deleted whatever the result.
        error = hand_to_print_queue(temp->string(), target_.queue, document_name, copies);
        discard();
        if (!error.empty()) return false;
        where = std::string(document_name);
        return true;
    }
    case OutputTarget::Kind::File:
        // A file named by the job replaces an existing one, unlike documents in a folder.
        if (!MoveFileEx(temp_path_.c_str(), target_.path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            error = win_error_text("the document could not be written to", target_.path,
                                   GetLastError());
            discard();
            return false;
        }
        temp_path_.clear();
        where = *zw::full_windows_path(target_.path);
        return true;
    case OutputTarget::Kind::Folder:
        break;
    }
    const std::string base = safe_file_name(document_name);
    const std::string folder = temp_path_.substr(0, temp_path_.find_last_of('\\') + 1);
    // The attempt to rename is itself the test for a free name. "RAD_012.pdf" comes first, then
    // "RAD_012 (2).pdf", up to 9999.
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base + ".pdf" : base + " (" + std::to_string(n) + ").pdf";
        std::filesystem::path final_path = temp->parent_path() / zw::linux_name_from_windows(name);
        int rc = rename_no_replace(*temp, final_path);
        if (rc == EEXIST) continue;
        if (rc != 0) {
            error = win_error_text("the document could not be named", folder + name,
                                   zw::error_from_errno(rc));
            discard();
            return false;
        }
        temp_path_.clear();
        where = folder + name;
        return true;
    }
    error = "too many documents named " + base + " in " + folder;
    discard();
    return false;
}

std::string hand_to_print_queue(const std::string& linux_file, const std::string& queue,
                                std::string_view title_1252, int copies) {
    std::vector<std::string> args{"lp", "-t", zw::cp1252_to_utf8(title_1252), "-n",
                                  std::to_string(copies)};
    if (!queue.empty()) {
        args.push_back("-d");
        args.push_back(queue);
    }
    args.push_back(linux_file);
    std::vector<char*> argv;
    // Pointers are taken once args is complete; a later push_back could move the strings and leave
    // them dangling.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // lp reports the job's number on its output; nobody reads it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for lp and returns the error number itself instead of setting errno.
    int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT) return "the print queue program lp is not installed";
    if (rc != 0) return "lp could not be started (" + std::string(std::strerror(rc)) + ")";
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return "lp could not be waited for";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status))
        return "lp refused the document (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    return "lp ended abnormally";
}

} // namespace zw::printing
