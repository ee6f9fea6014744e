/*
 * Turns a text of scripted answers into Answer values and writes what was shown to a tab-separated
 * log. parse_answer_script() cuts the text into lines, words_of() a line into words and
 * answer_of() the words into one answer; the first error rejects the whole script.
 * install_answer_script() connects one ScriptFiles object to two hooks: one reloads the answers
 * when the file's stamp differs from the last one seen, the other appends a record to the log.
 */
#include "answer_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "desktop_log.h"
#include "posix_io.h"
#include "whole_number.h"
#include "zw/codepage.h"
#include "zw/test_control.h"

namespace zw::control {

namespace {

using zw::ui::Answer;
using zw::ui::Kind;

// The words of a line, or nullopt for an unterminated quote. Quotes may
// cover any part of a word (101="Dupont Jean").
std::optional<std::vector<std::string>> words_of(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // One word a round. The '#' test is made only where a word starts, so a '#' further inside a
    // word is an ordinary character.
    for (;;) {
        while (i < line.size() && blank(line[i])) ++i;
        // '#' alone starts a comment; "#300" is a word (a template name).
        if (i == line.size() || (line[i] == '#' && (i + 1 == line.size() || blank(line[i + 1]))))
            return out;
        // Quotes switch a state and are dropped, so 101="Dupont Jean" becomes the one word
        // 101=Dupont Jean, and "" alone gives an empty word.
        std::string word;
        bool quoted = false;
        // Inside quotes a backslash takes the next character as it is, whatever it is; outside
        // them it is an ordinary character, so C:\tmp needs no escaping.
        for (; i < line.size() && (quoted || !blank(line[i])); ++i) {
            char c = line[i];
            if (c == '"')
                quoted = !quoted;
            else if (quoted && c == '\\' && i + 1 < line.size())
                word += line[++i];
            else
                word += c;
        }
        if (quoted) return std::nullopt;
        out.push_back(std::move(word));
    }
}

// Names come first, in any case and with or without "ID": "IDOK" and "ok" both give 1. Anything
// else must be a whole number from 0 to 65535, so 1001 passes and 70000 does not. The length test
// keeps a bare "ID" from becoming an empty name.
std::optional<int> button_of(std::string_view word) {
    static constexpr std::pair<const char*, int> kButtons[] = {
        {"OK", 1}, {"CANCEL", 2}, {"ABORT", 3}, {"RETRY", 4},     {"IGNORE", 5},    {"YES", 6},
        {"NO", 7}, {"CLOSE", 8},  {"HELP", 9},  {"TRYAGAIN", 10}, {"CONTINUE", 11},
    };
    std::string_view name = word;
    if (name.size() > 2 && zw::equal_nocase_1252(name.substr(0, 2), "ID")) name.remove_prefix(2);
    for (const auto& [n, id] : kButtons)
        if (zw::equal_nocase_1252(name, n)) return id;
    auto v = whole_number<int>(word);
    if (v && *v >= 0 && *v <= 0xFFFF) return v;
    return std::nullopt;
}

// Needs at least one character before the first '=', all of them digits: 101=a=b is a field, while
// =x and name=x are not and go on to button_of().
bool is_field(std::string_view word) {
    auto eq = word.find('=');
    if (eq == 0 || eq == std::string_view::npos) return false;
    for (char c : word.substr(0, eq))
        if (c < '0' || c > '9') return false;
    return true;
}

// The script is UTF-8 but answers carry Windows-1252, the encoding format_shown_line() converts
// back from.
std::string system_text(std::string_view utf8) {
    return zw::utf8_to_cp1252(utf8);
}

// One line's answer; the error says what is wrong.
std::variant<Answer, std::string> answer_of(const std::vector<std::string>& w) {
    // `w` must hold at least one word; parse_answer_script() skips blank lines and comments before
    // it calls here. The kind is compared exactly, so "Box" is unknown.
    const std::string& kind = w[0];
    Answer a;
    auto need = [&](std::size_t n) { return w.size() >= n; };
    if (kind == "box") {
        if (!need(2) || w.size() > 3) return "box takes BUTTON [MATCH]";
        auto b = button_of(w[1]);
        if (!b) return "not a button: " + w[1];
        a.result = *b;
        a.kind = Kind::MessageBox;
        if (w.size() == 3) a.match = system_text(w[2]);
        return a;
    }
    if (kind == "dialog") {
        if (!need(3)) return "dialog takes MATCH [ID=TEXT]... BUTTON [BUTTON]...";
        a.kind = Kind::Dialog;
        a.match = system_text(w[1]);
        std::vector<int> buttons;
        // Fields and buttons may be mixed after MATCH. For dialog #106 101="Dupont Jean" 1001 OK,
        // the texts are {101=Dupont Jean}, the result is 1001 and `then` holds {1}.
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (is_field(w[i])) {
                a.texts.push_back(system_text(w[i]));
                continue;
            }
            auto b = button_of(w[i]);
            if (!b) return "not a button or ID=TEXT: " + w[i];
            buttons.push_back(*b);
        }
        if (buttons.empty()) return "dialog without a button";
        a.result = buttons[0];
        a.then.assign(buttons.begin() + 1, buttons.end());
        return a;
    }
    if (kind == "common") {
        if (!need(3)) return "common takes MATCH BUTTON [FIELD]...";
        auto b = button_of(w[2]);
        if (!b) return "not a button: " + w[2];
        a.kind = Kind::CommonDialog;
        a.match = system_text(w[1]);
        a.result = *b;
        // Unlike those of a dialog, these fields are taken as they stand, without the ID= test.
        for (std::size_t i = 3; i < w.size(); ++i) a.texts.push_back(system_text(w[i]));
        return a;
    }
    if (kind == "menu") {
        // A wrong number of words and an unreadable command both end as nullopt, and so share one
        // message.
        auto b = w.size() == 2 ? button_of(w[1]) : std::nullopt;
        if (!b) return "menu takes COMMAND";
        a.kind = Kind::Dialog;
        a.match = "TrackPopupMenu";
        a.result = *b;
        return a;
    }
    if (kind == "cancel") {
        if (w.size() > 2) return "cancel takes [MATCH]";
        // 2 is IDCANCEL. The kind keeps the default of Answer, since this line names none.
        a.result = 2;
        if (w.size() == 2) a.match = system_text(w[1]);
        return a;
    }
    return "unknown answer: " + kind;
}

const char* kind_name(Kind k) {
    switch (k) {
    case Kind::MessageBox:
        return "MessageBox";
    case Kind::Beep:
        return "MessageBeep";
    case Kind::Dialog:
        return "Dialog";
    case Kind::CommonDialog:
        return "CommonDialog";
    }
    return "?";
}

// Device and inode reveal a file replaced by another under the same name; size and time reveal one
// edited in place.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Widened to 64 bits before multiplying: 2 s and 5 ns become 2000000005.
    return FileStamp{st.st_dev, st.st_ino, st.st_size,
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                         st.st_mtim.tv_nsec};
}

class ScriptFiles {
  public:
    ScriptFiles(std::string answers, std::string log, bool beeps)
        : answers_(std::move(answers)), log_(std::move(log)), beeps_(beeps) {}

    // Reads the answers again when the file is not as last seen.
    void refresh() {
        if (answers_.empty()) return;
        std::lock_guard lock(mutex_);
        auto now = stamp_of(answers_);
        // A file that cannot be found has the stamp nullopt, which is also the first value of
        // seen_. So a file missing from the start changes nothing, while one that disappears later
        // clears the answers.
        if (now == seen_) return;
        // Noted before reading: a bad file is reported once and not on every call, and a change
        // made during the read shows as a new stamp next time.
        seen_ = now;
        if (!now) {
            zw::ui::replace_answers({});
            return;
        }
        auto bytes = zw::desktop::read_file(answers_, 1u << 20);
        if (!bytes) return complain("cannot read the answers file " + answers_);
        auto parsed = parse_answer_script(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (auto* error = std::get_if<std::string>(&parsed)) {
            // The answers of the previous version go as well, so a script with an error leaves
            // none in force.
            zw::ui::replace_answers({});
            return complain(answers_ + ": " + *error);
        }
        zw::ui::replace_answers(std::move(std::get<std::vector<Answer>>(parsed)));
    }

    void append(const zw::ui::Record& r) {
        if (r.kind == Kind::Beep && !beeps_) return;
        append_line(format_shown_line(r));
    }

  private:
    // Goes to the desktop log and, as an "error" line, to the log of shown boxes; escaping keeps
    // the message in one field.
    void complain(const std::string& what) {
        zw::desktop::log_line("%s", what.c_str());
        append_line("error\t" + escape_field(what));
    }

    void append_line(std::string line) {
        if (log_.empty()) return;
        line += '\n';
        // One write on a file opened for appending: lines never interleave.
        zw::desktop::Fd fd(::open(log_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
        if (fd.valid()) zw::desktop::write_full(fd.get(), line.data(), line.size());
    }

    std::string answers_;
    std::string log_;
    bool beeps_ = false;
    // Held through the whole of refresh(), so that two threads do not both load the same version.
    std::mutex mutex_;
    std::optional<FileStamp> seen_;
};

} // namespace

std::variant<std::vector<Answer>, std::string> parse_answer_script(std::string_view text) {
    std::vector<Answer> out;
    // Counts blank and comment lines too, so the number in an error is the one an editor shows.
    int number = 0;
    while (!text.empty()) {
        ++number;
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // For "box OK\ncancel" the break is at 6, so 7 characters go and "cancel" remains. A last
        // line without a break takes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        auto words = words_of(line);
        if (!words) return "line " + std::to_string(number) + ": unterminated quote";
        if (words->empty()) continue;
        auto answer = answer_of(*words);
        if (auto* error = std::get_if<std::string>(&answer))
            return "line " + std::to_string(number) + ": " + *error;
        out.push_back(std::move(std::get<Answer>(answer)));
    }
    return out;
}

// The texts come last because their number varies; the six columns before them keep their places.
// Flags of 0x24 are written as 0x00000024.
std::string format_shown_line(const zw::ui::Record& r) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%08X", r.flags);
    std::string line = kind_name(r.kind);
    for (const std::string& field : {r.name, r.caption, r.text})
        line += '\t' + escape_field(zw::cp1252_to_utf8(field));
    line += '\t';
    line += flags;
    line += '\t' + std::to_string(r.result);
    for (const std::string& t : r.texts) line += '\t' + escape_field(zw::cp1252_to_utf8(t));
    return line;
}

void install_answer_script(std::string answers_file, std::string log_file, bool log_beeps) {
    // Shared by both hooks, which keep the object alive after this function returns.
    auto files =
        std::make_shared<ScriptFiles>(std::move(answers_file), std::move(log_file), log_beeps);
    zw::ui::set_script_hooks(
        {[files] { files->refresh(); }, [files](const zw::ui::Record& r) { files->append(r); }});
}

} // namespace zw::control
