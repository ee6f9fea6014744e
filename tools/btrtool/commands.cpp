/*
 * Carries out btrtool's commands by calling the record engine inside this process. run() picks the
 * command, parse_options() sorts its words, and the command then works through a Block, which
 * holds the position block and buffers the engine needs from one call to the next. A file must be
 * opened on a Block before other operations use it, and by the same Block. The shell keeps several
 * named Blocks alive between lines, while the other commands open, work and close within one run.
 * Commands return 0 for success, 1 for a failing status and 2 for wrong arguments.
 */
#include "commands.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "cp1252.h"
#include "layouts.h"
#include "little_endian.h"
#include "values.h"
#include "zwbtr/engine.h"
#include "zwbtrdll.h"

namespace btrtool {

namespace {

namespace op = zwbtrdll::op;
using zwbtr::Engine;

// The largest length the 16-bit length field can carry, so a read offers the whole data buffer.
constexpr std::uint16_t kBufferSize = 0xFFFF;

// One position block with its buffers, as a program of the suite keeps them.
struct Block {
    // Ties successive calls together: open, reads and close must be given the same position bytes.
    std::array<std::uint8_t, zwbtrdll::kPositionBlockSize> position{};
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kBufferSize);
    std::array<std::uint8_t, 255> key{};
    std::uint16_t length = 0;

    // The length goes in as the size offered or sent and is passed by address, so callers read
    // `length` afterwards as the size of the reply. The data and key buffers keep their contents
    // between calls, and a following call can build on them.
    int call(std::uint16_t operation, std::int8_t key_number, std::uint16_t data_length) {
        length = data_length;
        return Engine::instance().call(operation, position.data(), data.data(), &length, key.data(),
                                       255, key_number);
    }
    void set_key_text(const std::string& text) {
        key.fill(0);
        // Copies at most 254 of the 255 bytes, so the text always ends in a zero.
        std::memcpy(key.data(), text.data(), std::min(text.size(), key.size() - 1));
    }
    // The data buffer of a create: the description, zero up to its full size.
    void set_spec(const zwbtr::FileSpec& spec) {
        std::fill(data.begin(), data.begin() + zwbtrdll::kFileSpecSize, 0);
        spec.write(data);
    }
};

// The key buffer takes Windows-1252: the command line is UTF-8.
std::string path_for_key(const std::string& arg) {
    // Text that cannot be converted goes to the engine with its bytes unchanged.
    auto cp = zwbtr::utf8_to_cp1252(arg);
    return cp ? *cp : arg;
}

std::string base_name(const std::string& path) {
    // Either separator counts, so "C:\DATA\A.DAT" and "data/A.DAT" both give "A.DAT".
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;
    bool flag(const std::string& name) const { return named.count(name) != 0; }
};

// Sorts the words from index `from` on into options and positional arguments. Names keep their
// dashes as map keys, and a repeated option keeps its last value.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::size_t from) {
    Options o;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --hex is the one option without a value; it must be tested before the general case,
        // which would swallow the next word.
        if (a == "--hex") {
            o.named[a] = "";
        } else if (a.rfind("--", 0) == 0) {
            // An option at the end of the line lacks its value; run() answers the empty result
            // with the usage text.
            if (i + 1 >= args.size()) return std::nullopt;
            o.named[a] = args[++i];
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

// Returns 1 so that a command can report and leave in one statement.
int report_status(std::ostream& err, const std::string& what, int status) {
    err << "btrtool: " << what << ": status " << status << "\n";
    return 1;
}

int open_file(Block& b, const std::string& path, std::int8_t mode, std::ostream& err) {
    b.set_key_text(path_for_key(path));
    // An open takes its mode in the key number and the path in the key buffer; it sends no data.
    int status = b.call(op::kOpen, mode, 0);
    if (status != 0) report_status(err, "open " + path, status);
    return status;
}

// Prints the description of the file open on the block; the stat's status.
int print_spec(Block& b, const std::string& path, std::ostream& out) {
    // The reply overwrites the block's data buffer, and b.length then bounds what is read as a
    // description.
    int status = b.call(op::kStat, 0, kBufferSize);
    zwbtr::FileSpec spec;
    if (status == 0 && zwbtr::FileSpec::read({b.data.data(), b.length}, spec)) {
        out << base_name(path) << ": " << describe_spec(spec);
    }
    return status;
}

int info(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) return 2;
    Block b;
    if (open_file(b, o.positional[0], zwbtrdll::kOpenReadOnly, err)) return 1;
    int status = print_spec(b, o.positional[0], out);
    // Closes the file whether or not the stat succeeded; the result rests on the stat's status.
    b.call(op::kClose, 0, 0);
    return status == 0 ? 0 : report_status(err, "stat", status);
}

int dump(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) return 2;
    const std::string& path = o.positional[0];
    // A layout named by the user wins; otherwise the file's own name selects one. An unknown name
    // given by the user is an error, but a file without a known layout is still dumped, as hex.
    const Layout* layout = o.named.count("--layout") ? find_layout(o.named.at("--layout"))
                                                     : layout_for_file(base_name(path));
    if (o.named.count("--layout") && !layout) {
        err << "btrtool: unknown layout " << o.named.at("--layout") << "\n";
        return 2;
    }
    std::optional<long long> key;
    if (o.named.count("--key")) {
        key = parse_number(o.named.at("--key"));
        // The key number has to fit a signed byte, hence 127 as the upper limit.
        if (!key || *key < 0 || *key > 127) return 2;
    }
    Block b;
    if (open_file(b, path, zwbtrdll::kOpenReadOnly, err)) return 1;
    int status = print_spec(b, path, out);
    // With --key the records come in the order of that key; without it they come in physical
    // order.
    std::uint16_t first = key ? op::kGetFirst : op::kStepFirst;
    std::uint16_t next = key ? op::kGetNext : op::kStepNext;
    std::int8_t key_number = key ? std::int8_t(*key) : 0;
    long count = 0;
    for (status = b.call(first, key_number, kBufferSize); status == 0;
         status = b.call(next, key_number, kBufferSize)) {
        // Kept apart from the position call below, which has its own 4-byte buffer and length so
        // that the record in b.data stays intact for printing.
        std::uint16_t length = b.length;
        std::uint32_t position = 0;
        std::uint16_t four = 4;
        std::array<std::uint8_t, 4> where{};
        if (Engine::instance().call(op::kGetPosition, b.position.data(), where.data(), &four,
                                    b.key.data(), 255, key_number) == 0) {
            // When the position cannot be had, the record is still printed, with position 0.
            position = zwbtr::read_u32(where.data());
        }
        std::span<const std::uint8_t> record(b.data.data(), length);
        out << "record at position " << position << " (" << length << " bytes)\n";
        if (layout) out << describe_record(*layout, record);
        if (!layout || o.flag("--hex")) out << hex_dump(record);
        ++count;
    }
    b.call(op::kClose, 0, 0);
    out << count << " records\n";
    // The loop runs until a status other than 0. End of file is the normal end; another status is
    // reported after the count of the records already printed.
    return status == zwbtrdll::status::kEndOfFile ? 0 : report_status(err, "walk", status);
}

int create(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 2) return 2;
    const Layout* layout = find_layout(o.positional[1]);
    if (!layout) {
        err << "btrtool: unknown layout " << o.positional[1] << "\n";
        return 2;
    }
    Block b;
    // The description must be in the data buffer and the path in the key buffer before the create
    // call.
    b.set_spec(layout->spec);
    b.set_key_text(path_for_key(o.positional[0]));
    int status = b.call(op::kCreate, zwbtrdll::kCreateReplace, zwbtrdll::kFileSpecSize);
    if (status != 0) return report_status(err, "create", status);
    out << "created " << o.positional[0] << " (" << layout->name << ")\n";
    return 0;
}

// Copies every record of the first file into the second, made anew with
// the first one's description: an embedded file onto a server or back (the
// folder of each decides where it lives). Records go over in physical order,
// byte for byte.
int copy(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 2) return 2;
    const std::string& source = o.positional[0];
    const std::string& target = o.positional[1];
    Block from;
    if (open_file(from, source, zwbtrdll::kOpenReadOnly, err)) return 1;
    int status = from.call(op::kStat, 0, kBufferSize);
    zwbtr::FileSpec spec;
    if (status != 0 || !zwbtr::FileSpec::read({from.data.data(), from.length}, spec)) {
        from.call(op::kClose, 0, 0);
        return report_status(err, "stat " + source, status);
    }
    // The count came from the source's stat; the new file starts with no records.
    spec.record_count = 0;
    Block to;
    to.set_spec(spec);
    to.set_key_text(path_for_key(target));
    // Sends the description's own size when that exceeds kFileSpecSize, and otherwise the full
    // fixed size, whose unused bytes set_spec() has zeroed.
    status = to.call(op::kCreate, zwbtrdll::kCreateReplace,
                     std::uint16_t(std::max(spec.byte_size(), zwbtrdll::kFileSpecSize)));
    // The create is followed by an open on the same block, which the inserts below need.
    if (status == 0) status = open_file(to, target, zwbtrdll::kOpenAccelerated, err);
    if (status != 0) {
        from.call(op::kClose, 0, 0);
        return report_status(err, "create " + target, status);
    }
    long count = 0;
    for (status = from.call(op::kStepFirst, 0, kBufferSize); status == 0;
         status = from.call(op::kStepNext, 0, kBufferSize)) {
        // Each block has its own data buffer, so the record is moved across before the insert;
        // only from.length bytes are copied and sent.
        std::copy(from.data.begin(), from.data.begin() + from.length, to.data.begin());
        if (int written = to.call(op::kInsert, -1, from.length); written != 0) {
            // Carries the insert's status out of the loop, where it differs from end of file and
            // is reported as a failed copy.
            status = written;
            break;
        }
        ++count;
    }
    from.call(op::kClose, 0, 0);
    // Both files are closed before a result is judged. The target's close status is kept, because
    // a copy counts as done only when that succeeds too.
    int closed = to.call(op::kClose, 0, 0);
    if (status != zwbtrdll::status::kEndOfFile) return report_status(err, "copy", status);
    if (closed != 0) return report_status(err, "close " + target, closed);
    out << "copied " << count << " records from " << source << " to " << target << "\n";
    return 0;
}

// Writes the answer line that Peer in the tests reads. Zero bytes at the end of the key buffer are
// left out: 41 42 00 00 shows two bytes, and a key of zeros shows none.
void print_result(std::ostream& out, int status, const Block& b, bool with_data = true) {
    std::size_t key_end = b.key.size();
    while (key_end > 0 && b.key[key_end - 1] == 0) --key_end;
    out << "status=" << status << " len=" << b.length
        << " key=x:" << to_hex({b.key.data(), key_end});
    // A too-short status still comes with data, so it is printed as well, never beyond the
    // buffer's own size.
    if (with_data && (status == 0 || status == zwbtrdll::status::kDataBufferTooShort)) {
        out << " data=x:"
            << to_hex({b.data.data(), std::min<std::size_t>(b.length, b.data.size())});
    }
    out << "\n";
}

bool writes(int operation) {
    // Only the last two digits decide, so kInsert + 100 and kInsert + 200 count as inserts too.
    int base = operation % 100;
    return base == op::kInsert || base == op::kUpdate;
}

// One call on a block: the value options fill the buffers first.
std::optional<int> one_call(Block& b, int operation, const std::map<std::string, std::string>& o) {
    // Nothing is called when a value cannot be read or is out of range; the empty result tells the
    // caller. Without a kv value the key buffer stays as the last call left it.
    std::int8_t key_number = 0;
    std::uint16_t length = kBufferSize;
    // A write without data sends back as many bytes as the last call reported, so a record just
    // read can be written again at its own length.
    if (writes(operation)) length = b.length;
    if (auto it = o.find("key"); it != o.end()) {
        auto n = parse_number(it->second);
        if (!n || *n < -128 || *n > 127) return std::nullopt;
        key_number = std::int8_t(*n);
    }
    if (auto it = o.find("kv"); it != o.end()) {
        auto v = parse_value(it->second);
        if (!v || v->size() > b.key.size()) return std::nullopt;
        // Clears the rest of an earlier, longer key.
        b.key.fill(0);
        std::copy(v->begin(), v->end(), b.key.begin());
    }
    if (auto it = o.find("data"); it != o.end()) {
        auto v = parse_value(it->second);
        if (!v || v->size() > b.data.size()) return std::nullopt;
        std::copy(v->begin(), v->end(), b.data.begin());
        // The data's size becomes the length; an explicit len, handled next, overrides it.
        length = std::uint16_t(v->size());
    }
    if (auto it = o.find("len"); it != o.end()) {
        auto n = parse_number(it->second);
        if (!n || *n < 0 || *n > kBufferSize) return std::nullopt;
        length = std::uint16_t(*n);
    }
    return b.call(std::uint16_t(operation), key_number, length);
}

int single_op(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 2) return 2;
    auto operation = parse_number(o.positional[1]);
    if (!operation || *operation < 0 || *operation > 0xFFFF) return 2;
    std::int8_t mode = 0;
    if (o.named.count("--mode")) {
        auto m = parse_number(o.named.at("--mode"));
        if (!m || *m < -128 || *m > 127) return 2;
        mode = std::int8_t(*m);
    }
    std::map<std::string, std::string> values;
    // The command line's --value and --length become the shell's kv and len, so both ways in share
    // one_call(). The comparison goes through std::string to compare the text, not the pointers.
    for (const char* name : {"key", "value", "data", "length"}) {
        if (o.named.count(std::string("--") + name)) {
            std::string shell_name = name == std::string("value")    ? "kv"
                                     : name == std::string("length") ? "len"
                                                                     : name;
            values[shell_name] = o.named.at(std::string("--") + name);
        }
    }
    Block b;
    if (open_file(b, o.positional[0], mode, err)) return 1;
    auto status = one_call(b, int(*operation), values);
    if (!status) {
        b.call(op::kClose, 0, 0);
        return 2;
    }
    const Layout* layout = layout_for_file(base_name(o.positional[0]));
    bool found = *status == 0 || *status == zwbtrdll::status::kDataBufferTooShort;
    // Decides whether the reply can be shown by layout. Stat replies are left out, as are replies
    // of 4 bytes or fewer, such as the 4-byte position that dump() asks for; these are shown as
    // hex.
    bool is_record = found && int(*operation) % 100 != op::kStat && b.length > 4;
    // The data is left off this line because it follows as fields or hex.
    print_result(out, *status, b, false);
    if (is_record && layout) out << describe_record(*layout, {b.data.data(), b.length});
    if (found && (!layout || !is_record || o.flag("--hex"))) {
        out << hex_dump({b.data.data(), b.length});
    }
    b.call(op::kClose, 0, 0);
    return *status == 0 ? 0 : 1;
}

// Each line: "open PATH [MODE]", "create PATH LAYOUT", "sleep MS", "quit", or
// an operation number followed by name=value words (block, key, kv, data,
// len). Each answers one line: status=N len=N key=x:.. [data=x:..].
int shell(std::istream& in, std::ostream& out) {
    // Blocks last as long as the shell, so a file opened on one line serves the lines after it.
    // Different names give independent positions, even on one file.
    std::map<std::string, Block> blocks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        // Words end at white space, so a path or value here cannot contain blanks.
        for (std::string s; words >> s;) w.push_back(s);
        // Blank and # lines get no answer; a sender that waits for one per line must not send
        // them.
        if (w.empty() || w[0][0] == '#') continue;
        std::map<std::string, std::string> named;
        std::vector<std::string> plain;
        for (std::size_t i = 1; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            if (eq == std::string::npos) {
                plain.push_back(w[i]);
            } else {
                // Splits at the first '=', so "kv=a=b" gives the value "a=b".
                named[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
        }
        // Without a block word the line works on block "a"; a name met for the first time gets a
        // fresh block.
        Block& b = blocks[named.count("block") ? named["block"] : "a"];
        if (w[0] == "quit") break;
        if (w[0] == "sleep" && !plain.empty()) {
            auto ms = parse_number(plain[0]);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms ? *ms : 0));
            // Each answer is flushed at once: over a pipe it would otherwise sit in the buffer
            // while the other side waits for it.
            out << "status=0\n" << std::flush;
            continue;
        }
        if ((w[0] == "open" || w[0] == "create") && !plain.empty()) {
            b.set_key_text(path_for_key(plain[0]));
            int status;
            if (w[0] == "open") {
                // The mode is optional; left out or unreadable, it is 0.
                auto mode = plain.size() > 1 ? parse_number(plain[1]) : std::optional<long long>(0);
                status = b.call(op::kOpen, std::int8_t(mode ? *mode : 0), 0);
            } else {
                const Layout* layout = plain.size() > 1 ? find_layout(plain[1]) : nullptr;
                if (!layout) {
                    out << "error: unknown layout\n" << std::flush;
                    continue;
                }
                b.set_spec(layout->spec);
                // Passes 0 as the key number, where the create command passes kCreateReplace.
                status = b.call(op::kCreate, 0, zwbtrdll::kFileSpecSize);
            }
            print_result(out, status, b);
            out << std::flush;
            continue;
        }
        auto operation = parse_number(w[0]);
        std::optional<int> status;
        // The range check keeps the later cast to 16 bits from changing the number.
        if (operation && *operation >= 0 && *operation <= 0xFFFF) {
            status = one_call(b, int(*operation), named);
        }
        if (!status) {
            out << "error: cannot read " << line << "\n" << std::flush;
            continue;
        }
        print_result(out, *status, b);
        out << std::flush;
    }
    return 0;
}

void usage(std::ostream& err) {
    err << "usage: btrtool info FILE\n"
           "       btrtool dump FILE [--layout NAME] [--key N] [--hex]\n"
           "       btrtool create FILE LAYOUT\n"
           "       btrtool copy FILE TO-FILE\n"
           "       btrtool op FILE OPERATION [--mode M] [--key N] [--value V] [--data V]"
           " [--length N]\n"
           "       btrtool shell\n"
           "       btrtool layouts\n"
           "values: #123 (4-byte integer, #123/2 two bytes), x:0A0B (bytes), text\n";
}

} // namespace

// Returns the program's exit code. shell and layouts are handled before the options are parsed, as
// they take none.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
    if (args.empty()) {
        usage(err);
        return 2;
    }
    const std::string& command = args[0];
    if (command == "shell") return shell(in, out);
    if (command == "layouts") {
        for (const Layout& l : layouts()) {
            out << l.name << " (" << l.file_name << "): " << describe_spec(l.spec);
        }
        return 0;
    }
    auto options = parse_options(args, 1);
    // Stays 2 for unreadable options and unknown commands, the same value commands return for
    // wrong arguments, so the usage text is printed in one place.
    int result = 2;
    if (options) {
        if (command == "info")
            result = info(*options, out, err);
        else if (command == "dump")
            result = dump(*options, out, err);
        else if (command == "create")
            result = create(*options, out, err);
        else if (command == "copy")
            result = copy(*options, out, err);
        else if (command == "op")
            result = single_op(*options, out, err);
    }
    if (result == 2) usage(err);
    return result;
}

} // namespace btrtool
