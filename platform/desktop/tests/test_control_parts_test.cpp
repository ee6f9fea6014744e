// The test control's parts on their own: frames, keys, the answers file,
// the log line, the window list and the start-up settings.
#include <gtest/gtest.h>

#include <cstring>

#include "answer_script.h"
#include "control_wire.h"
#include "key_names.h"
#include "start_settings.h"
#include "win/keyboard_state.h"
#include "zw/test_control.h"
#include "zw/test_input.h"

namespace {

using namespace zw::control;

// Lays out the three header fields as raw bytes, so that tests can send values encode_request
// would not produce.
std::vector<std::uint8_t> header(std::uint32_t magic, std::uint32_t version, std::uint32_t size) {
    wire::RequestHeader h{magic, version, size};
    std::vector<std::uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    return out;
}

TEST(ControlFrames, RequestWordsSurviveTheTrip) {
    // The explicit length of 4 keeps the zero byte and what follows it; a plain literal would stop
    // after the a. With the empty word, this shows that words travel by length and not by
    // terminator.
    std::vector<std::string> words{"type", "131074:101", "", std::string("a\0b\xe9", 4)};
    auto frame = wire::encode_request(words);
    auto check = wire::check_request_header({frame.data(), sizeof(wire::RequestHeader)});
    ASSERT_TRUE(check.error.empty());
    // The header promises just the bytes after itself, which is the size a reader must fetch
    // before decoding the body.
    ASSERT_EQ(check.body_size, frame.size() - sizeof(wire::RequestHeader));
    auto back =
        wire::decode_request_body({frame.data() + sizeof(wire::RequestHeader), check.body_size});
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, words);

    // The message and the three data bytes are counted apart in the reply header, and NotIdle
    // travels as the number 3.
    Reply r{Status::NotIdle, "not idle after 50 ms", {1, 2, 3}};
    auto bytes = wire::encode_reply(r);
    auto h = wire::decode_reply_header({bytes.data(), sizeof(wire::ReplyHeader)});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->status, 3u);
    EXPECT_EQ(h->message_size, r.message.size());
    EXPECT_EQ(h->data_size, 3u);
}

TEST(ControlFrames, RefusesWhatIsNotARequest) {
    EXPECT_FALSE(wire::check_request_header(header(0x12345678, 1, 4)).error.empty());
    EXPECT_FALSE(wire::check_request_header(header(wire::kRequestMagic, 2, 4)).error.empty());
    // A huge length is refused before anything is allocated.
    EXPECT_NE(wire::check_request_header(header(wire::kRequestMagic, 1, 0xFFFFFFFF))
                  .error.find("too large"),
              std::string::npos);
    // Five bytes are fewer than the twelve that three 32-bit fields need.
    EXPECT_FALSE(wire::check_request_header(std::vector<std::uint8_t>(5)).error.empty());

    // Each word is a 32-bit length, low byte first, and then its bytes. The second body announces
    // 5 bytes and holds 2.
    const std::vector<std::vector<std::uint8_t>> bodies = {
        {},                       // no command
        {5, 0, 0, 0, 'a', 'b'},   // a word longer than the body
        {0xFF, 0xFF, 0xFF, 0xFF}, // a word of 4 GB
        {1, 0, 0},                // a cut length
    };
    for (const auto& b : bodies) EXPECT_FALSE(wire::decode_request_body(b)) << b.size();
    std::vector<std::uint8_t> many;
    // Four zero bytes are one empty word. The loop includes its upper bound and so makes kMaxWords
    // + 1 words, each well formed: only their number is wrong.
    for (int i = 0; i <= static_cast<int>(wire::kMaxWords); ++i)
        many.insert(many.end(), {0, 0, 0, 0});
    EXPECT_FALSE(wire::decode_request_body(many));

    // One byte over the largest data size, with the right magic, so the size alone is the reason
    // to refuse.
    wire::ReplyHeader big{wire::kReplyMagic, 0, 0, wire::kMaxData + 1};
    std::vector<std::uint8_t> bytes(sizeof big);
    std::memcpy(bytes.data(), &big, sizeof big);
    EXPECT_FALSE(wire::decode_reply_header(bytes));
}

TEST(ControlKeys, NamesCharactersAndModifiers) {
    using zw::test::Alt;
    using zw::test::AltGr;
    using zw::test::Ctrl;
    using zw::test::Shift;
    // A spec gives either a virtual key or a character, with 0 or -1 for the other. A letter or
    // digit after a modifier is a key, so Ctrl+Shift+a gives 'A', while a lone a stays a character
    // and keeps its case. In Ctrl++ the last plus is the key itself.
    struct Case {
        const char* spec;
        unsigned modifiers;
        unsigned vk;
        int character; // -1: none
    } cases[] = {
        {"RETURN", 0, VK_RETURN, -1},
        {"enter", 0, VK_RETURN, -1},
        {"Ctrl+F5", Ctrl, VK_F5, -1},
        {"F24", 0, VK_F1 + 23, -1},
        {"Alt+S", Alt, 'S', -1},
        {"Ctrl+Shift+a", Ctrl | Shift, 'A', -1},
        {"AltGr+0", AltGr, '0', -1},
        {"NUMPAD7", 0, VK_NUMPAD7, -1},
        {"OEM_102", 0, VK_OEM_102, -1},
        {"0x41", 0, 0x41, -1},
        {"a", 0, 0, 'a'},
        {"A", 0, 0, 'A'},
        {"\xc3\xa9", 0, 0, 0xE9},
        {"Ctrl++", Ctrl, 0, '+'},
        {"+", 0, 0, '+'},
        {"Shift+\xc2\xb5", Shift, 0, 0xB5},
    };
    for (const auto& c : cases) {
        auto k = parse_key(c.spec);
        ASSERT_TRUE(k) << c.spec;
        EXPECT_EQ(k->modifiers, c.modifiers) << c.spec;
        EXPECT_EQ(k->vk, c.vk) << c.spec;
        // The cast makes byte 0xE9 compare as 233; as a signed char it would be -23.
        EXPECT_EQ(k->character ? static_cast<unsigned char>(*k->character) : -1, c.character)
            << c.spec;
    }
    // Beside unknown names and numbers out of range, the list holds a modifier without a key, two
    // characters in UTF-8 and one that Windows-1252 does not have.
    for (const char* bad : {"", "ab", "Hyper+A", "F25", "F0", "0x00", "Ctrl+",
                            "\xe2\x82\xac\xe2\x82\xac", "\xe4\xb8\xad"})
        EXPECT_FALSE(parse_key(bad)) << bad;
    EXPECT_EQ(parse_modifiers("Ctrl+Shift"), Ctrl | Shift);
    // A lone dash means no modifiers, which differs from the empty result for an unknown name.
    EXPECT_EQ(parse_modifiers("-"), 0u);
    EXPECT_FALSE(parse_modifiers("Ctrl+Meta"));
}

TEST(ControlAnswers, ReadsEveryKindOfAnswer) {
    // Comment lines and blank lines yield no answer, so these nine lines give six. Inside quotes a
    // doubled backslash stands for one.
    auto parsed = parse_answer_script(
        "# the card\n"
        "   #\n"
        "box IDYES Enregistrer\r\n"
        "\n"
        "dialog \"#300\" 101=\"Dupont Jean\" 102=Deux 103=1 104 IDOK   # help, then OK\n"
        "common GetOpenFileName ok \"C:\\\\DATA\\\\photo.bmp\"\n"
        "menu 1610\n"
        "cancel \"Pi\xc3\xa8"
        "ce\"\n"
        "box 7\n");
    auto* answers = std::get_if<std::vector<zw::ui::Answer>>(&parsed);
    // The message is built only on failure, when the variant does hold the error text.
    ASSERT_TRUE(answers) << std::get<std::string>(parsed);
    ASSERT_EQ(answers->size(), 6u);
    const auto& a = *answers;
    EXPECT_EQ(a[0].kind, zw::ui::Kind::MessageBox);
    EXPECT_EQ(a[0].result, 6);
    EXPECT_EQ(a[0].match, "Enregistrer");
    EXPECT_EQ(a[1].kind, zw::ui::Kind::Dialog);
    EXPECT_EQ(a[1].match, "#300");
    EXPECT_EQ(a[1].texts, (std::vector<std::string>{"101=Dupont Jean", "102=Deux", "103=1"}));
    // Of the buttons on a dialog line the first becomes the result and the later ones go to then,
    // in order: 104 here, followed by IDOK, which is 1.
    EXPECT_EQ(a[1].result, 104);
    EXPECT_EQ(a[1].then, (std::vector<std::intptr_t>{1}));
    EXPECT_EQ(a[2].kind, zw::ui::Kind::CommonDialog);
    EXPECT_EQ(a[2].result, 1);
    EXPECT_EQ(a[2].texts, (std::vector<std::string>{"C:\\DATA\\photo.bmp"}));
    EXPECT_EQ(a[3].match, "TrackPopupMenu");
    EXPECT_EQ(a[3].result, 1610);
    EXPECT_FALSE(a[4].kind); // any kind of box or dialog
    // The literal is in two pieces because c and e are hex digits and would be read as part of the
    // escape.
    EXPECT_EQ(a[4].match, "Pi\xe8"
                          "ce"); // Windows-1252 inside
    EXPECT_EQ(a[4].result, 2);
    EXPECT_EQ(a[5].match, "");
}

TEST(ControlAnswers, SaysWhichLineIsWrong) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"box IDYES\nbox MAYBE\n", "line 2: not a button: MAYBE"},
        {"dialog #300 101=x\n", "line 1: dialog without a button"},
        {"dialog \"#300 IDOK\n", "line 1: unterminated quote"},
        {"\n\nshout\n", "line 3: unknown answer: shout"},
        {"menu\n", "line 1: menu takes COMMAND"},
        {"box 70000\n", "line 1: not a button: 70000"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_answer_script(c.script);
        auto* error = std::get_if<std::string>(&parsed);
        ASSERT_TRUE(error) << c.script;
        EXPECT_EQ(*error, c.error);
    }
}

TEST(ControlText, LogLinesAndWindowListsKeepTheirFields) {
    zw::ui::Record r{zw::ui::Kind::MessageBox,
                     "MessageBox",
                     "Fiche",
                     "Ligne 1\nPi\xe8"
                     "ce\t2",
                     0,
                     0x24,
                     6,
                     {}};
    // Newline and tab inside the text become \n and \t in two characters each, so one record stays
    // one line and tabs only part fields. The text turns from Windows-1252 into UTF-8, and the
    // flags 0x24 are padded to eight hex digits.
    EXPECT_EQ(format_shown_line(r), "MessageBox\tMessageBox\tFiche\tLigne 1\\nPi\xc3\xa8"
                                    "ce\\t2\t0x00000024\t6");

    WindowInfo w{131074, 0, 65539, "#32770", 0, -4, 10, 300, 200, true, false, "a\\b\tc"};
    WindowInfo c{131080, 131074, 0, "Edit", 101, 0, 0, 10, 10, false, true, ""};
    // The first text holds a backslash and a tab, and the second is empty; both must come back
    // unchanged through the escaping.
    auto list = parse_window_list(format_window_line(w) + "\n" + format_window_line(c) + "\n");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].text, "a\\b\tc");
    EXPECT_EQ((*list)[0].left, -4);
    EXPECT_EQ((*list)[0].owner, 65539u);
    EXPECT_FALSE((*list)[0].enabled);
    EXPECT_EQ((*list)[1].id, 101);
    EXPECT_EQ((*list)[1].parent, 131074u);
    EXPECT_FALSE(parse_window_list("1\t2\tthree fields too few\n"));
    // This line has all twelve fields, but its handle is not a number.
    EXPECT_FALSE(parse_window_list("x\t0\t0\tc\t0\t0\t0\t0\t0\t1\t1\tt\n"));
}

TEST(ControlSettings, ScreenAndWallTime) {
    auto s = parse_screen_setting("800x600x16");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 800);
    EXPECT_EQ(s->height, 600);
    EXPECT_EQ(s->bits_per_pixel, 16);
    // The sizes lie one below the smallest width and one above the largest; the others lack a
    // depth, name an unsupported one or carry stray characters.
    for (const char* bad :
         {"800x600", "800x600x15", "639x480x8", "1601x1200x8", "800x600x8 ", "-800x600x8", "axbxc"})
        EXPECT_FALSE(parse_screen_setting(bad)) << bad;

    // 2026-03-14 09:30:00 UTC: 13,417,954,200 seconds after 1601-01-01.
    constexpr std::uint64_t kUtc = 13417954200ull * 10000000ull;
    // The result counts units of 100 nanoseconds since 1601, hence the factor of ten million. With
    // a Z at the end no offset is looked up, so the function may be null.
    EXPECT_EQ(parse_wall_time("2026-03-14 09:30:00Z", nullptr), kUtc);
    EXPECT_EQ(parse_wall_time("2026-03-14T09:30:00Z", nullptr), kUtc);
    // Local time one hour east of Greenwich.
    auto paris = [](std::uint64_t) { return 3600; };
    // The offset in seconds is taken off the local time: 10:30 less 3600 seconds is 09:30 UTC.
    EXPECT_EQ(parse_wall_time("2026-03-14 10:30:00", paris), kUtc);
    for (const char* bad : {"2026-02-29 10:00:00", "2026-13-01 10:00:00", "2026-03-14 24:00:00",
                            "2026-3-14 10:00:00", "2026-03-14", "2026-03-14 10:00:00Zx"})
        EXPECT_FALSE(parse_wall_time(bad, nullptr)) << bad;
    // 2024 is a leap year, so the day refused above for 2026 is valid here.
    EXPECT_TRUE(parse_wall_time("2024-02-29 00:00:00Z", nullptr));
}

} // namespace
