/*
 * Turns the words of a zwsend command line into one Request, or into a text saying what is wrong
 * with them. Leading options are taken off first, the next word picks the action, then a window
 * class is read unless a handle or process id replaces it, and a switch reads what that action
 * needs. The index next marks the first word not yet used, and a word left over at the end is an
 * error. Message names stay as text in the Request; message_number resolves them later, since a
 * registered name needs a call the caller supplies.
 */
#include "command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace zwsend {

// The header's extern declaration gives this constant external linkage; without that include a
// const at namespace scope would be private to this file. The escaped bytes in the key line are an
// e with acute accent in UTF-8.
const char* const kUsage =
    "usage: zwsend [-t TITLE] settext CLASS TEXT      send WM_SETTEXT, print the answer\n"
    "       zwsend [-t TITLE] gettext CLASS           print the window's text (WM_GETTEXT)\n"
    "       zwsend [-t TITLE] copydata CLASS DWDATA FILE   send WM_COPYDATA with the file's bytes\n"
    "       zwsend [-t TITLE] send CLASS MESSAGE [WPARAM [LPARAM]]   send a message of numbers\n"
    "       zwsend [-t TITLE] post CLASS MESSAGE [WPARAM [LPARAM]]   post it\n"
    "       zwsend find CLASS [TITLE]                 print the window's handle\n"
    "       zwsend hold CLASS [TITLE]                 make such a window, print its handle and\n"
    "                                                 what it receives, until WM_CLOSE\n"
    "       zwsend [-t TITLE] [-c ID] list CLASS      the windows of the window's program\n"
    "       zwsend [-t TITLE] [-c ID] click CLASS [X Y] [right|middle] [double] [Ctrl+Shift...]\n"
    "       zwsend [-t TITLE] [-c ID] drag CLASS X0 Y0 X1 Y1 [X Y]... [right|middle]\n"
    "       zwsend [-t TITLE] [-c ID] press|release CLASS [X Y] [right|middle]   a button held\n"
    "       zwsend [-t TITLE] [-c ID] key CLASS KEY...   e.g. RETURN Ctrl+F5 Alt+S a \xc3\xa9\n"
    "       zwsend [-t TITLE] [-c ID] type CLASS TEXT\n"
    "       zwsend [-t TITLE] idle CLASS [QUIET_MS [TIMEOUT_MS]]   wait until idle\n"
    "       zwsend [-t TITLE] [-c ID] dump CLASS FILE  the window as PNG\n"
    "       zwsend [-t TITLE] screen CLASS FILE        the program's screen as PNG\n"
    "       zwsend [-t TITLE] [-c ID] text CLASS       the window's text\n"
    "  -w HANDLE instead of CLASS names the window by its handle (decimal or 0x...).\n"
    "  -p PID instead of CLASS names the program (list, idle, screen).\n"
    "  -c ID: the window's control of that id. X Y: client coordinates (default: the centre).\n"
    "  The test-control commands need the program started with ZENLA_TEST_CONTROL=1.\n"
    "  MESSAGE: a number, WM_USER+n, WM_APP+n, WM_CLOSE, WM_QUIT, WM_NULL, WM_COMMAND,\n"
    "           or reg:NAME for a registered message.\n";

// The sign is taken off by hand and the digits go to strtoull, so -0x10 gives -16. A leading zero
// does not mean octal: 010 is ten. Empty text, a lone sign and trailing characters give nullopt.
std::optional<std::int64_t> parse_number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    // At least one character must follow the prefix. A bare 0x therefore stays in base 10, where
    // strtoull stops at the x and the text is refused.
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str() + i, &end, base);
    // strtoull itself would accept a further sign or a leading space, so --5 is caught by looking
    // at the first character handed to it. errno was cleared above because strtoull sets it on
    // overflow but does not reset it on success.
    if (errno != 0 || *end != 0 || text[i] == '-' || text[i] == '+' || text[i] == ' ')
        return std::nullopt;
    // The bound also keeps the cast to a signed type and the negation below from overflowing.
    if (v > 0xFFFFFFFFFFFFull) return std::nullopt; // nothing a message carries is that large
    auto n = static_cast<std::int64_t>(v);
    return negative ? -n : n;
}

// Tries the reg: prefix first, then the names with an optional +n, then a plain number. A result
// from the last two lies within 0 to 0xFFFF; for reg: the number is whatever register_name gives,
// with 0 taken as failure.
std::optional<std::uint32_t>
message_number(const std::string& text,
               const std::function<std::uint32_t(const std::string&)>& register_name) {
    struct Named {
        const char* name;
        std::uint32_t value;
    };
    static const Named kNames[] = {{"WM_NULL", 0x0000}, {"WM_CLOSE", 0x0010},
                                   {"WM_QUIT", 0x0012}, {"WM_COMMAND", 0x0111},
                                   {"WM_USER", 0x0400}, {"WM_APP", 0x8000}};
    if (text.rfind("reg:", 0) == 0) {
        // A bare reg: has no name, so it is refused before register_name is called.
        if (text.size() == 4) return std::nullopt;
        std::uint32_t id = register_name(text.substr(4));
        return id ? std::optional(id) : std::nullopt;
    }
    for (const auto& n : kNames) {
        std::string name = n.name;
        if (text == name) return n.value;
        if (text.rfind(name + "+", 0) == 0) {
            auto offset = parse_number(text.substr(name.size() + 1));
            // WM_USER+5 gives 0x0400 + 5 = 1029, while WM_USER+0xFC00 would reach 0x10000 and is
            // refused. The sum is done in 64 bits, so a huge offset cannot wrap back into range. A
            // missing offset, as in WM_USER+, fails in parse_number.
            if (!offset || *offset < 0 || n.value + *offset > 0xFFFF) return std::nullopt;
            return static_cast<std::uint32_t>(n.value + *offset);
        }
    }
    auto v = parse_number(text);
    if (!v || *v < 0 || *v > 0xFFFF) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

// Relies on the declaration order of Action: List and the values after it go through the test
// control. A new action has to be put on the right side of List.
bool uses_test_control(Action action) {
    return action >= Action::List;
}

namespace {

// For coordinates and control ids. The limit of a million either way makes the cast to int
// lossless.
std::optional<int> small_number(const std::string& text) {
    auto v = parse_number(text);
    if (!v || *v < -1000000 || *v > 1000000) return std::nullopt;
    return static_cast<int>(*v);
}

// Only the part before the first + is compared, without regard to case: Ctrl+Shift passes because
// of ctrl, and what follows the + is kept unchecked in the request.
bool modifier_word(const std::string& w) {
    for (const char* m : {"ctrl", "control", "alt", "shift", "altgr"}) {
        std::string lower;
        for (char c : w.substr(0, w.find('+')))
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == m) return true;
    }
    return false;
}

// click's optional words: a point, a button, "double", modifiers.
std::optional<std::string> read_click(Request& r, const std::vector<std::string>& rest,
                                      std::size_t& next) {
    // The two words are used as a point only if both are numbers; otherwise next stays put and the
    // loop below judges them. So "5 right" ends with 5 as an unexpected argument. The subtraction
    // cannot wrap, as next is at most rest.size() here.
    if (rest.size() - next >= 2) {
        auto x = small_number(rest[next]), y = small_number(rest[next + 1]);
        if (x && y) {
            r.point = std::pair(*x, *y);
            next += 2;
        }
    }
    // The words may come in any order, and a later button or modifier word replaces an earlier
    // one. Several modifiers therefore belong in one word, joined with +.
    for (; next < rest.size(); ++next) {
        const std::string& w = rest[next];
        if (w == "left" || w == "right" || w == "middle")
            r.button = w;
        else if (w == "double")
            r.double_click = true;
        else if (modifier_word(w))
            r.modifiers = w;
        else
            return "unexpected argument: " + w;
    }
    return std::nullopt;
}

} // namespace

// The first error found ends the parse and is returned as the string alternative; a Request comes
// back only when the whole line was understood.
std::variant<Request, std::string> parse_command_line(const std::vector<std::string>& args) {
    Request r;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options count only before the first other word. After it, a word such as -t or -5 is
        // ordinary data, so text to send and negative coordinates need no quoting rule.
        if ((a == "-t" || a == "-w" || a == "-c" || a == "-p") && rest.empty()) {
            if (i + 1 >= args.size()) return "missing value after " + a;
            const std::string& v = args[++i];
            if (a == "-t") {
                r.title = v;
            } else if (a == "-c") {
                auto id = small_number(v);
                if (!id) return "not a control id: " + v;
                r.control_id = *id;
            } else if (a == "-p") {
                auto pid = parse_number(v);
                if (!pid || *pid <= 0 || *pid > 0x7FFFFFFF) return "not a process id: " + v;
                r.pid = static_cast<std::uint32_t>(*pid);
            } else {
                auto h = parse_number(v);
                // Zero is refused because it stands for no window, and the upper bound is what a
                // 32-bit handle can hold.
                if (!h || *h <= 0 || *h > 0xFFFFFFFF) return "not a window handle: " + v;
                r.window = static_cast<std::uint32_t>(*h);
            }
            continue;
        }
        rest.push_back(a);
    }
    if (rest.empty()) return std::string("no command");
    const std::string command = rest[0];
    static const std::pair<const char*, Action> kActions[] = {
        {"settext", Action::SetText}, {"gettext", Action::GetText}, {"copydata", Action::CopyData},
        {"send", Action::Send},       {"post", Action::Post},       {"find", Action::Find},
        {"hold", Action::Hold},       {"list", Action::List},       {"click", Action::Click},
        {"drag", Action::Drag},       {"key", Action::Key},         {"type", Action::Type},
        {"press", Action::Press},     {"release", Action::Release},
        {"idle", Action::Idle},       {"dump", Action::Dump},       {"screen", Action::Screen},
        {"text", Action::Text}};
    bool known = false;
    for (const auto& [name, action] : kActions) {
        if (command == name) {
            r.action = action;
            known = true;
        }
    }
    if (!known) return "unknown command: " + command;
    // The window: CLASS, unless -w named it (find and hold always take a class).
    std::size_t next = 1;
    // These three actions can work on a program as a whole, which is why a process id is enough
    // for them.
    bool whole_program =
        r.action == Action::List || r.action == Action::Idle || r.action == Action::Screen;
    if (r.pid && (!whole_program || r.window || r.control_id))
        return std::string("-p names a program: only with list, idle and screen");
    if (r.control_id &&
        (!uses_test_control(r.action) || r.action == Action::Idle || r.action == Action::Screen))
        return std::string("-c is for list, click, drag, press, release, key, type, dump and text");
    // With -w or -p no class word is expected, so in "-w 5 settext hello" the word hello is
    // already the text. Find and hold read a class even then.
    bool needs_class =
        (!r.window && !r.pid) || r.action == Action::Find || r.action == Action::Hold;
    if (needs_class) {
        if (rest.size() <= next) return "missing window class";
        r.class_name = rest[next++];
        if (r.class_name.empty()) return std::string("empty window class");
    }
    // Tells whether n unused words remain. Cases must ask before they read rest[next] and move
    // next past what they took, which also keeps the subtraction from wrapping.
    auto more = [&](std::size_t n) { return rest.size() - next >= n; };
    switch (r.action) {
    case Action::SetText:
        if (!more(1)) return std::string("missing text");
        r.text = rest[next++];
        break;
    case Action::CopyData: {
        if (!more(2)) return std::string("missing DWDATA and FILE");
        auto tag = parse_number(rest[next]);
        // The tag is stored unsigned, so a negative one is refused rather than turned into a huge
        // value.
        if (!tag || *tag < 0) return "not a number: " + rest[next];
        r.data_tag = static_cast<std::uint64_t>(*tag);
        r.file = rest[next + 1];
        next += 2;
        break;
    }
    case Action::Send:
    case Action::Post:
        if (!more(1)) return std::string("missing message");
        r.message = rest[next++];
        // WPARAM comes first and both are optional: "send C WM_USER 5" sets wparam to 5 and leaves
        // lparam at its default 0.
        for (std::int64_t* p : {&r.wparam, &r.lparam}) {
            if (!more(1)) break;
            auto v = parse_number(rest[next]);
            if (!v) return "not a number: " + rest[next];
            *p = *v;
            ++next;
        }
        break;
    case Action::Find:
    case Action::Hold:
        if (more(1)) {
            // The title can come from -t or from the word after the class, but not from both.
            if (r.title) return std::string("title given twice");
            r.title = rest[next++];
        }
        break;
    case Action::GetText:
    case Action::List:
    case Action::Text:
        break;
    case Action::Click:
        if (auto error = read_click(r, rest, next)) return *error;
        break;
    case Action::Press:
    case Action::Release:
        if (auto error = read_click(r, rest, next)) return *error;
        // Press and release share click's reader, so the words that make sense only for a click
        // are refused afterwards.
        if (r.double_click || !r.modifiers.empty())
            return std::string("press and release take a point and a button only");
        break;
    case Action::Drag: {
        if (!more(4)) return std::string("missing X0 Y0 X1 Y1");
        std::optional<int> v[4];
        for (auto& n : v)
            if (!(n = small_number(rest[next++]))) return "not a coordinate: " + rest[next - 1];
        // The loop above returned on the first word that was no number, so the four values are set
        // here.
        r.point = std::pair(*v[0], *v[1]);
        r.point_to = {*v[2], *v[3]};
        // Further points: the drag goes on through them with the button held.
        while (more(2) && small_number(rest[next]) && small_number(rest[next + 1])) {
            // Tested before adding, so 64 further points are accepted and the 65th is refused. An
            // odd coordinate at the end does not enter the loop and is reported below as an
            // unexpected argument.
            if (r.drag_further.size() >= 64) return std::string("more than 64 further points");
            r.drag_further.emplace_back(*small_number(rest[next]), *small_number(rest[next + 1]));
            next += 2;
        }
        // The word left is not taken here, since it is already the default, and would be reported
        // as unexpected.
        if (more(1) && (rest[next] == "right" || rest[next] == "middle")) r.button = rest[next++];
        break;
    }
    case Action::Key:
        if (!more(1)) return std::string("missing keys");
        while (more(1)) r.keys.push_back(rest[next++]);
        break;
    case Action::Type:
        if (!more(1)) return std::string("missing text");
        r.text = rest[next++];
        break;
    case Action::Idle:
        // The quiet time is read before the timeout, each from 0 to 600000 ms (ten minutes). A
        // time left out keeps the default in Request.
        for (std::uint32_t* p : {&r.quiet_ms, &r.timeout_ms}) {
            if (!more(1)) break;
            auto v = parse_number(rest[next]);
            if (!v || *v < 0 || *v > 600000) return "not a time in ms: " + rest[next];
            *p = static_cast<std::uint32_t>(*v);
            ++next;
        }
        break;
    case Action::Dump:
    case Action::Screen:
        if (!more(1)) return std::string("missing FILE");
        r.file = rest[next++];
        break;
    }
    // Catches surplus words for every action, so a case need not check for them itself.
    if (next != rest.size()) return "unexpected argument: " + rest[next];
    return r;
}

} // namespace zwsend
