/*
 * Gives the tests their files on disk and runs outside programs on them. The Pillow helpers all go
 * through run, which starts a program without a shell and collects its exit code and output. They
 * pass the helper script an input file and a path for raw pixels, then read the mode and size from
 * its output and the pixels from that second file. Missing tools are detected beforehand, so
 * callers can skip or pass instead of failing.
 */
#include "test_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace radfiles::test {

namespace fs = std::filesystem;

// The process id in the name keeps test programs running at the same time apart. Within one
// process, a second call with the same name deletes what the first one left.
fs::path scratch_folder(const std::string& name) {
    const char* root = std::getenv("ZENLA_ROOT");
    fs::path base =
        root ? fs::path(root) / "radfiles-scratch" : fs::temp_directory_path() / "radfiles-scratch";
    fs::path dir = base / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, just like an empty file;
// SameAsWrittenFixture checks that the file exists before it reads.
Bytes read_file(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Standard output and standard error share one pipe, so messages of both kinds end up in output.
// The status is 127 when the program cannot be started, and -1 when it was ended by a signal or
// the command is empty.
CommandResult run(const std::vector<std::string>& argv) {
    CommandResult result;
    int fds[2];
    if (argv.empty() || ::pipe(fds) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // Output is read to its end before waitpid, because a child that fills the pipe would block
    // while the parent waited for it. The end is seen only once every write end is closed, hence
    // the parent's own close first.
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = ::read(fds[0], buf.data(), buf.size())) > 0)
        result.output.append(buf.data(), static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A name with a slash only has to exist. A bare name is looked up in each PATH folder and must be
// executable; empty PATH items are skipped.
bool have_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return fs::exists(name);
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    return false;
}

::testing::AssertionResult TiffinfoReads(const fs::path& file) {
    if (!have_program("tiffinfo")) return ::testing::AssertionSuccess() << "no tiffinfo";
    const CommandResult r = run({"tiffinfo", "-D", file.string()});
    // Both signs are needed for a pass: exit code 0 and no "Error" in the text, which includes
    // standard error.
    if (r.status == 0 && r.output.find("Error") == std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "tiffinfo: " << r.status << "\n" << r.output;
}

std::string python_with_pil() {
    // The search starts processes, so it runs once and its answer, even an empty one, is kept for
    // the life of the program.
    static const std::string found = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            if (!have_program(candidate)) continue;
            if (run({candidate, "-c", "import PIL.Image"}).status == 0)
                return std::string(candidate);
        }
        return std::string();
    }();
    return found;
}

fs::path pil_tool() {
    return fs::path(RADFILES_TEST_DIR) / "support" / "pil_tool.py";
}

bool pil_decode(const fs::path& file, Decoded& out, int frame) {
    const std::string python = python_with_pil();
    if (python.empty()) return false;
    // The raw pixels are written beside the image, under its full name plus ".raw", so the image's
    // folder must be writable.
    const fs::path raw = file.string() + ".raw";
    CommandResult r = run({python, pil_tool().string(), "decode", file.string(), raw.string(),
                           std::to_string(frame)});
    if (r.status != 0) return false;
    std::istringstream head(r.output);
    head >> out.mode >> out.width >> out.height;
    out.pixels = read_file(raw);
    return !out.mode.empty();
}

bool pil_indices(const fs::path& file, Decoded& out) {
    const std::string python = python_with_pil();
    if (python.empty()) return false;
    // Unlike pil_decode, this writes to a scratch folder, which each call empties and makes anew,
    // so nothing is added next to the input file.
    const fs::path raw = scratch_folder("pil_indices") / "image.raw";
    CommandResult r = run({python, pil_tool().string(), "indices", file.string(), raw.string()});
    if (r.status != 0) return false;
    std::istringstream head(r.output);
    head >> out.mode >> out.width >> out.height;
    out.pixels = read_file(raw);
    return !out.mode.empty();
}

fs::path fixture(const std::string& name) {
    return fs::path(RADFILES_TEST_DIR) / "fixtures" / name;
}

::testing::AssertionResult SameAsWrittenFixture(const std::string& name, const Bytes& bytes) {
    const fs::path path = fixture("written") / name;
    if (std::getenv("RADFILES_WRITE_FIXTURES")) {
        fs::create_directories(path.parent_path());
        write_file(path, bytes);
        return ::testing::AssertionSuccess() << "written " << path;
    }
    if (!fs::exists(path)) return ::testing::AssertionFailure() << "no fixture " << path;
    const Bytes expected = read_file(path);
    // Only the common length is compared, since std::mismatch would otherwise run past the shorter
    // buffer. If 100 bytes match the start of a 120-byte fixture, the difference is reported at
    // byte 100.
    const std::size_t common = std::min(expected.size(), bytes.size());
    const auto at =
        std::mismatch(bytes.begin(), bytes.begin() + std::ptrdiff_t(common), expected.begin());
    const auto first = static_cast<std::size_t>(at.first - bytes.begin());
    if (first == common && expected.size() == bytes.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << name << ": " << bytes.size() << " bytes written, " << expected.size()
           << " in the fixture; first difference at byte " << first;
}

} // namespace radfiles::test
