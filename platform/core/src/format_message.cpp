// FormatMessage: finds the message text, expands its inserts and escapes,
// applies the line-width rule and delivers the result.
#include "win/format_message.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "win/errors.h"
#include "win/memory.h"
#include "win/strings.h"

namespace zw {

namespace {

// Atomic because one thread may set the hook while another formats a message. Null means there is
// no module lookup.
std::atomic<MessageTableLookup> g_lookup{nullptr};

}  // namespace

void set_message_table_lookup(MessageTableLookup lookup) {
    g_lookup = lookup;
}

}  // namespace zw

namespace {

DWORD fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The insert arguments, read in order from a va_list or by index from an
// array of DWORD_PTR.
class Arguments {
  public:
    // In array mode args is not a va_list at all but the address of the first DWORD_PTR, which
    // get() casts back.
    Arguments(va_list* args, bool array) : args_(args), array_(array) {}

    bool present() const { return args_ != nullptr; }

    // Insert numbers start at 1. A va_list can only be read forwards, so the values passed on the
    // way are kept: %2 before %1 reads two arguments, and %1 then comes from read_.
    DWORD_PTR get(int number) {
        if (array_) return reinterpret_cast<const DWORD_PTR*>(args_)[number - 1];
        while (static_cast<int>(read_.size()) < number) read_.push_back(va_arg(*args_, DWORD_PTR));
        return read_[static_cast<std::size_t>(number - 1)];
    }

  private:
    va_list* args_;
    bool array_;
    std::vector<DWORD_PTR> read_;
};

// One insert through its printf format, by wsprintf's rules.
bool format_insert(std::string& out, const std::string& spec, DWORD_PTR value) {
    if (spec.empty()) return false;
    const char type = spec.back();
    // A star would make wsprintf take a further argument and a percent sign would start a second
    // conversion, yet just one value is passed.
    if (spec.find_first_of("*%") != std::string::npos) return false;
    std::string format = "%" + spec;
    char buf[1100];
    switch (type) {
    case 's':
    case 'S':
        wsprintf(buf, format.c_str(), reinterpret_cast<const void*>(value));
        break;
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'c':
    case 'C':
        // The argument's width has to match what the format reads: a spec such as I64d gets 64
        // bits, a plain d only the low 32.
        if (spec.find('I') != std::string::npos)
            wsprintf(buf, format.c_str(), static_cast<std::uint64_t>(value));
        else
            wsprintf(buf, format.c_str(), static_cast<std::uint32_t>(value));
        break;
    case 'p':
        wsprintf(buf, format.c_str(), reinterpret_cast<const void*>(value));
        break;
    default:
        return false;
    }
    // This appends up to the terminator, so an insert cannot bring in a zero byte that would later
    // pass for a hard break.
    out += buf;
    return true;
}

// Expands escapes and inserts; %0 ends the text there. A %n break comes out
// as kHardBreak so that width handling can tell it from the text's own.
constexpr char kHardBreak = '\0';

DWORD expand(const std::string& text, bool ignore_inserts, Arguments& args, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone percent sign at the very end is kept as text.
        if (i + 1 >= text.size()) {
            out += '%';
            break;
        }
        char e = text[++i];
        if (e >= '1' && e <= '9') {
            int number = e - '0';
            std::size_t start = i - 1;
            // At most two digits are taken, so %12 is insert 12 and %123 is insert 12 followed by
            // the text 3.
            if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                number = number * 10 + (text[++i] - '0');
            std::string spec = "s";
            if (i + 1 < text.size() && text[i + 1] == '!') {
                // For %1!04d! the spec is 04d. Setting i to the closing mark lets the loop's own
                // increment step past it. Without the closing mark the whole call fails.
                std::size_t close = text.find('!', i + 2);
                if (close == std::string::npos) return ERROR_INVALID_PARAMETER;
                spec = text.substr(i + 2, close - i - 2);
                i = close;
            }
            // Inserts are copied through as written, spec included, and the arguments are never
            // touched. The other escapes are still expanded.
            if (ignore_inserts) {
                out.append(text, start, i - start + 1);
                continue;
            }
            if (!args.present()) return ERROR_INVALID_PARAMETER;
            if (!format_insert(out, spec, args.get(number))) return ERROR_INVALID_PARAMETER;
            continue;
        }
        switch (e) {
        // This is a success: what was expanded so far is the message, and the rest of the text is
        // ignored.
        case '0':
            return NO_ERROR;
        case 'n':
            out += kHardBreak;
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case ' ':
            out += ' ';
            break;
        case '.':
            out += '.';
            break;
        case '!':
            out += '!';
            break;
        case '%':
            out += '%';
            break;
        // An unknown escape loses its percent sign and keeps the character, so %z gives z.
        default:
            out += e;
            break;
        }
    }
    return NO_ERROR;
}

// A width other than 0 turns the text's own line breaks into blanks (only %n
// breaks stay); widths below 255 also break lines at that width.
std::string apply_width(const std::string& text, DWORD width) {
    if (width == 0) return text;
    std::string flat;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the CR of a CR LF pair makes the pair one blank instead of two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        flat += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    }
    if (width >= FORMAT_MESSAGE_MAX_WIDTH_MASK) return flat;
    std::string out;
    // Both marks are indexes into out: where the current line begins, and the latest blank at
    // which it can still be broken.
    std::size_t line_start = 0;
    std::size_t last_blank = std::string::npos;
    for (char ch : flat) {
        out += ch;
        if (ch == kHardBreak) {
            line_start = out.size();
            last_blank = std::string::npos;
        } else if (ch == ' ') {
            last_blank = out.size() - 1;
        }
        // The line is broken only once it is too long, by overwriting its last blank. With width
        // 5, "ab cd ef" reaches 6 characters at the second blank, which becomes the break and
        // leaves "ab cd" and "ef". A word longer than the width stays whole until a blank follows
        // it.
        if (out.size() - line_start > width && last_blank != std::string::npos) {
            out[last_blank] = kHardBreak;
            line_start = last_blank + 1;
            last_blank = std::string::npos;
        }
    }
    return out;
}

// This runs after the width step, so that step can treat a break as a single character.
std::string hard_breaks_to_crlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == kHardBreak)
            out += "\r\n";
        else
            out += ch;
    }
    return out;
}

}  // namespace

DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPSTR buffer,
                    DWORD size, va_list* args) {
    const DWORD sources = flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE |
                                   FORMAT_MESSAGE_FROM_SYSTEM);
    // A string source cannot be combined with the others, while module and system may be. The
    // buffer is needed even when allocating, since it receives the pointer.
    if (!buffer || sources == 0 ||
        ((flags & FORMAT_MESSAGE_FROM_STRING) && sources != FORMAT_MESSAGE_FROM_STRING))
        return fail(ERROR_INVALID_PARAMETER);

    std::string text;
    bool found = false;
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
        if (!source) return fail(ERROR_INVALID_PARAMETER);
        text = static_cast<const char*>(source);
        found = true;
    }
    // The module's table is asked first. Without a hook or a match, the system texts are tried if
    // that flag is set too.
    if (!found && (flags & FORMAT_MESSAGE_FROM_HMODULE)) {
        if (auto lookup = zw::g_lookup.load()) {
            HMODULE module(reinterpret_cast<std::uintptr_t>(source));
            if (auto t = lookup(module, message_id, language_id)) {
                text = *t;
                found = true;
            }
        }
    }
    if (!found && (flags & FORMAT_MESSAGE_FROM_SYSTEM)) {
        if (auto t = zw::system_error_text(message_id)) {
            text = *t + "\r\n";  // system texts end with a line break
            found = true;
        }
    }
    if (!found) return fail(ERROR_MR_MID_NOT_FOUND);

    Arguments arguments(args, (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0);
    std::string expanded;
    // NO_ERROR is zero, so the branch is taken only on failure. Inserts are expanded before the
    // width step, so their text counts towards the line length.
    if (DWORD error =
            expand(text, (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0, arguments, expanded))
        return fail(error);
    expanded = hard_breaks_to_crlf(apply_width(expanded, flags & FORMAT_MESSAGE_MAX_WIDTH_MASK));

    const DWORD length = static_cast<DWORD>(expanded.size());
    // Here buffer is really the address of an LPSTR, and size is only the minimum to allocate. The
    // caller owns the block and frees it with LocalFree. A fixed block takes no lock count, so the
    // LocalLock needs no matching unlock.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        SIZE_T bytes = std::max<SIZE_T>(length + 1, size);
        HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
        char* p = block ? static_cast<char*>(LocalLock(block)) : nullptr;
        if (!p) return fail(ERROR_NOT_ENOUGH_MEMORY);
        std::memcpy(p, expanded.c_str(), length + 1);
        *reinterpret_cast<LPSTR*>(buffer) = p;
        return length;
    }
    // The terminator must fit as well, although the returned length leaves it out. On failure
    // nothing is written.
    if (length + 1 > size) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, expanded.c_str(), length + 1);
    return length;
}
