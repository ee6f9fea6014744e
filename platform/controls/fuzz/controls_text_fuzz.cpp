// Text from outside (pasted clipboard text, typed and set window texts,
// filter lists and file names of the dialogs' callers) through the edit's
// text model and line rules and the file dialogs' name rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/file_names.h"
#include "edit/edit_layout.h"
#include "edit/edit_text.h"

// There are no expected results: the traps catch positions outside the text, and the remaining
// calls are made only to show crashes or bad memory accesses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Each byte counts as 6 wide, so the widths below hold no character, two and ten.
    auto width = [](std::string_view s) { return static_cast<int>(s.size()) * 6; };
    for (int w : {1, 13, 60}) {
        auto lines = zw::controls::break_lines(text, true, w, width);
        for (const auto& l : lines)
            if (l.start + l.length > text.size() || l.next > text.size()) __builtin_trap();
        zw::controls::line_of(lines, size / 2);
    }
    // The step grows with the text, which keeps the count of positions small: 160 bytes give a
    // step of 11 and 15 positions. An empty text is still tried once.
    for (std::size_t pos = 0; pos <= text.size(); pos += 1 + text.size() / 16) {
        auto w = zw::controls::word_at(text, pos);
        if (w.start > w.end || w.end > text.size()) __builtin_trap();
        zw::controls::previous_word_start(text, pos);
        zw::controls::next_word_start(text, pos);
        zw::controls::boundary_at(text, static_cast<int>(pos), width);
    }
    zw::controls::EditText e;
    // The limit is about half the input, so inserting all of it below has to run into the limit.
    e.set_limit(size / 2 + 1);
    e.assign(text.substr(0, size / 3));
    // The start lies beyond the third of the text assigned above, and the selection runs
    // backwards.
    e.select(size, size / 4);
    e.replace_selection(text, zw::controls::EditText::Undo::Step);
    e.undo();
    e.erase(1, size, zw::controls::EditText::Undo::Typing);
    if (e.caret() > e.size() || e.anchor() > e.size()) __builtin_trap();
    // A filter list ends with two zeros; adding them keeps the parser inside the buffer whatever
    // the input holds.
    std::string filters = text + std::string(2, '\0');
    for (const auto& f : zw::controls::parse_filters(filters.c_str())) zw::controls::split_patterns(f.patterns);
    zw::controls::valid_file_name(text);
    zw::controls::name_offsets(text);
    zw::controls::with_default_extension(text, "tif");
    return 0;
}
