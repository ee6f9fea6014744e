// Environment variables, the command line and process and thread ids.
#include "win/process_environment.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "win/errors.h"
#include "zw/codepage.h"

extern char** environ;

namespace {

// setenv and getenv are not safe against each other; every use here goes
// through this lock.
std::mutex& environment_mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// The Linux name of an existing variable that matches `name` without regard
// to case (the exact spelling first).
std::optional<std::string> existing_name(const std::string& utf8_name) {
    if (std::getenv(utf8_name.c_str())) return utf8_name;
    std::string wanted = zw::utf8_to_cp1252(utf8_name);
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq) continue;
        std::string name(*e, static_cast<std::size_t>(eq - *e));
        if (zw::equal_nocase_1252(zw::utf8_to_cp1252(name), wanted)) return name;
    }
    return std::nullopt;
}

struct CommandLine {
    std::mutex mutex;
    bool set = false;
    std::string text;
};

CommandLine& command_line() {
    static CommandLine* c = new CommandLine;
    return *c;
}

std::string command_line_of_process() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        args.push_back(zw::utf8_to_cp1252(raw.substr(start, end - start)));
        start = end + 1;
    }
    return zw::join_command_line(args);
}

}  // namespace

DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name || !*name) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::string value;
    {
        std::lock_guard lock(environment_mutex());
        auto linux_name = existing_name(zw::cp1252_to_utf8(name));
        if (!linux_name) {
            SetLastError(ERROR_ENVVAR_NOT_FOUND);
            return 0;
        }
        value = zw::utf8_to_cp1252(std::getenv(linux_name->c_str()));
    }
    if (!buffer || size < value.size() + 1) return static_cast<DWORD>(value.size() + 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return static_cast<DWORD>(value.size());
}

BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) {
    if (!name || !*name || std::strchr(name, '=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(environment_mutex());
    std::string utf8_name = zw::cp1252_to_utf8(name);
    std::string linux_name = existing_name(utf8_name).value_or(utf8_name);
    int rc = value ? setenv(linux_name.c_str(), zw::cp1252_to_utf8(value).c_str(), 1)
                   : unsetenv(linux_name.c_str());
    if (rc != 0) {
        zw::set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

LPSTR GetCommandLine() {
    CommandLine& c = command_line();
    std::lock_guard lock(c.mutex);
    if (!c.set) {
        c.text = command_line_of_process();
        c.set = true;
    }
    return c.text.data();
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

namespace zw {

void set_command_line(std::string_view text) {
    CommandLine& c = command_line();
    std::lock_guard lock(c.mutex);
    c.text = std::string(text);
    c.set = true;
}

std::string join_command_line(const std::vector<std::string>& arguments) {
    std::string out;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& arg = arguments[index];
        if (index > 0) out += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
            out += arg;
            continue;
        }
        out += '"';
        if (index == 0) {
            // The program name's rule has no escapes: it is quoted as it is,
            // less any quote (which no Windows path holds).
            for (char ch : arg)
                if (ch != '"') out += ch;
            out += '"';
            continue;
        }
        std::size_t backslashes = 0;
        for (char ch : arg) {
            if (ch == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes before a quote are doubled, and the quote escaped.
            out.append(ch == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            out += ch;
        }
        out.append(backslashes * 2, '\\');  // so they do not escape the closing quote
        out += '"';
    }
    return out;
}

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The program name: up to the first blank outside quotes; the quotes only
// group, and backslashes are plain characters (it is a path).
std::string program_name(std::string_view line, std::size_t& i) {
    std::string name;
    bool quoted = false;
    for (; i < line.size() && (quoted || !is_blank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            name += line[i];
    }
    return name;
}

// One argument after the program name: 2n backslashes before a quote give n
// and the quote opens or closes the quoted part, 2n+1 give n and a literal
// quote; a pair of quotes inside the quoted part is one literal quote and
// the part stays open; a line that ends inside quotes ends the argument.
std::string argument(std::string_view line, std::size_t& i) {
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !is_blank(line[i]))) {
        if (line[i] == '\\') {
            std::size_t n = 0;
            while (i < line.size() && line[i] == '\\') {
                ++n;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                arg.append(n / 2, '\\');
                if (n % 2) {
                    arg += '"';
                    ++i;
                }
            } else {
                arg.append(n, '\\');
            }
            continue;
        }
        if (line[i] == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                arg += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        arg += line[i++];
    }
    return arg;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) return args;
    args.push_back(program_name(line, i));
    for (;;) {
        while (i < line.size() && is_blank(line[i])) ++i;
        if (i >= line.size()) break;
        args.push_back(argument(line, i));
    }
    return args;
}

}  // namespace zw
