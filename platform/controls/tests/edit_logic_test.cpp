// The edit's text model and line rules, without a window.
#include <gtest/gtest.h>

#include "edit/edit_layout.h"
#include "edit/edit_text.h"

using zw::controls::EditText;
using zw::controls::LineSpan;

namespace {

// Every character 6 pixels wide, as the test font draws.
int six(std::string_view s) {
    return static_cast<int>(s.size()) * 6;
}

std::vector<std::string> lines_of(std::string_view text, bool wrap, int width) {
    std::vector<std::string> out;
    for (const LineSpan& l : zw::controls::break_lines(text, wrap, width, six))
        out.emplace_back(text.substr(l.start, l.length));
    return out;
}

TEST(EditLines, BreakAtLineBreaksAndWrapAtBlanks) {
    struct Case {
        const char* text;
        bool wrap;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", false, 60, {""}},
        {"one\r\ntwo", false, 60, {"one", "two"}},
        {"one\r\n", false, 60, {"one", ""}},
        {"a\nb", false, 60, {"a\nb"}}, // only CR LF breaks a line
        {"alpha beta gamma", true, 60, {"alpha beta ", "gamma"}},
        {"alpha beta gamma", true, 36, {"alpha ", "beta ", "gamma"}},
        {"abcdefghij", true, 24, {"abcd", "efgh", "ij"}}, // a word longer than a line is cut
        {"ab   cd", true, 18, {"ab   ", "cd"}},         // blanks stay at the end of the line
        {"x\r\n\r\ny", true, 60, {"x", "", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.wrap, c.width), c.lines) << c.text;
}

TEST(EditLines, PositionsMapToTheirLine) {
    std::string t = "alpha beta\r\ngamma";
    auto lines = zw::controls::break_lines(t, true, 36, six); // "alpha ", "beta", "gamma"
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(zw::controls::line_of(lines, 0), 0u);
    EXPECT_EQ(zw::controls::line_of(lines, 6), 1u); // a wrap point starts the next line
    EXPECT_EQ(zw::controls::line_of(lines, 10), 1u); // the end of a line, before CR LF
    EXPECT_EQ(zw::controls::line_of(lines, 12), 2u);
    EXPECT_EQ(zw::controls::line_of(lines, t.size()), 2u);
}

TEST(EditWords, CaretMovesAndDoubleClickWords) {
    std::string t = "le chat  noir\r\nsuite";
    EXPECT_EQ(zw::controls::next_word_start(t, 0), 3u);
    EXPECT_EQ(zw::controls::next_word_start(t, 3), 9u);
    EXPECT_EQ(zw::controls::next_word_start(t, 9), 13u);   // stops at the line break
    EXPECT_EQ(zw::controls::next_word_start(t, 13), 15u);  // steps over it as one
    EXPECT_EQ(zw::controls::previous_word_start(t, 15), 13u);
    EXPECT_EQ(zw::controls::previous_word_start(t, 12), 9u);
    EXPECT_EQ(zw::controls::previous_word_start(t, 9), 3u);
    EXPECT_EQ(zw::controls::previous_char(t, 15), 13u);
    EXPECT_EQ(zw::controls::next_char(t, 13), 15u);
    auto w = zw::controls::word_at(t, 4);
    EXPECT_EQ(t.substr(w.start, w.end - w.start), "chat  ");
    w = zw::controls::word_at(t, 13); // just after "noir"
    EXPECT_EQ(t.substr(w.start, w.end - w.start), "noir");
}

TEST(EditLines, NearestBoundaryToAPixel) {
    EXPECT_EQ(zw::controls::boundary_at("abcdef", 0, six), 0u);
    EXPECT_EQ(zw::controls::boundary_at("abcdef", 8, six), 1u);
    EXPECT_EQ(zw::controls::boundary_at("abcdef", 10, six), 2u);
    EXPECT_EQ(zw::controls::boundary_at("abcdef", 500, six), 6u);
}

TEST(EditTextModel, LimitCutsInsertionsButNeverALineBreak) {
    EditText e;
    e.set_limit(4);
    auto c = e.replace_selection("abc\r\ndef", EditText::Undo::Step);
    EXPECT_TRUE(c.truncated);
    EXPECT_EQ(e.text(), "abc"); // "abc\r" would split the pair
    c = e.replace_selection("zzzz", EditText::Undo::Step, false);
    EXPECT_FALSE(c.truncated);
    EXPECT_EQ(e.text(), "abczzzz");
}

TEST(EditTextModel, TypingIsOneUndoStepAndUndoRedoes) {
    EditText e;
    e.assign("hello");
    e.move_caret(5, false);
    for (char ch : std::string(" world")) e.replace_selection(std::string(1, ch), EditText::Undo::Typing);
    EXPECT_EQ(e.text(), "hello world");
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.text(), "hello");
    EXPECT_EQ(e.caret(), 5u);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.text(), "hello world");
    // A caret move ends the typing run: the next characters are a new step.
    e.move_caret(0, false);
    e.replace_selection(">", EditText::Undo::Typing);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.text(), "hello world");
}

TEST(EditTextModel, SelectionNeverSplitsALineBreak) {
    EditText e;
    e.assign("a\r\nb");
    e.select(2, 2);
    EXPECT_EQ(e.caret(), 1u);
    e.select(0, 99);
    EXPECT_EQ(e.selection_end(), 4u);
}

} // namespace
