// Language texts filled with several numbers and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_boxes.h"

namespace {

std::string fill(std::string_view format, std::vector<FormatArgument> arguments) {
    return FormatWithArguments(format, arguments);
}

TEST(FormatWithArguments, FillsNumbersAndTextsInOrder) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view format;
        std::vector<FormatArgument> arguments;
        std::string expected;
    } cases[] = {
        {"%02d/%02d/%04d  %s  %s  %s", {3, 7, 2024, "007"sv, "11 12"sv, "note"sv},
         "03/07/2024  007  11 12  note"},
        {"%d patient(s), %d file(s)", {2, 5}, "2 patient(s), 5 file(s)"},
        {"%ld%%", {40}, "40%"},
        {"[%-4s][%4s][%.2s]", {"ab"sv, "cd"sv, "efgh"sv}, "[ab  ][  cd][ef]"},
        // A text that is itself a format is inserted as it stands.
        {"%s and %d", {"%d%s"sv, 1}, "%d%s and 1"},
        // Too few arguments, a wrong type, an unknown conversion: kept.
        {"%d %d %d", {1}, "1 %d %d"},
        {"%s %d", {4, 5}, "%s 4"},
        {"%x %d", {9}, "%x 9"},
        {"end %", {1}, "end %"},
        // A damaged width stays bounded.
        {"%99999999999d", {1}, std::string(254, ' ') + "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(fill(c.format, c.arguments), c.expected) << c.format;
}

} // namespace
