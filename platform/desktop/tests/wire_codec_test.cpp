// The bytes that cross between processes, and the files the desktop keeps:
// what is written reads back, and what is damaged is refused, never half
// believed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "clipboard_index.h"
#include "message_carriage.h"
#include "record_files.h"
#include "registered_names.h"
#include "win/user.h"
#include "wire_format.h"
#include "zw/folders.h"

namespace zw::desktop {
namespace {

// Drops the fixed-size header, because decode_message takes the body alone. The frame must be at
// least as long as the header.
std::vector<std::uint8_t> body_of(const std::vector<std::uint8_t>& frame) {
    return {frame.begin() + sizeof(wire::FrameHeader), frame.end()};
}

TEST(WireFormat, MessageFramesComeBackWhole) {
    wire::MessageFields f{};
    f.hwnd = 0x00030007;
    f.message = WM_COPYDATA;
    f.wparam = -5;
    // This value needs more than 32 bits, and wparam above is negative, so a lost upper half or
    // sign would show in the comparison below.
    f.lparam = 0x7FFFFFFF12345678;
    f.payload = static_cast<std::uint32_t>(wire::Payload::CopyData);
    f.tag = 0x3412;
    // The zero in the middle shows that the payload goes by its length and does not stop at a
    // terminator.
    std::vector<std::uint8_t> bytes{1, 2, 0, 3};
    auto frame = wire::encode_message(wire::Kind::Send, f, bytes);
    auto h = wire::decode_header(frame);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->kind, static_cast<std::uint16_t>(wire::Kind::Send));
    // body_size counts the bytes after the header, not the whole frame.
    EXPECT_EQ(h->body_size, frame.size() - sizeof(wire::FrameHeader));
    auto m = wire::decode_message(body_of(frame));
    ASSERT_TRUE(m);
    EXPECT_EQ(std::memcmp(&m->fields, &f, sizeof f), 0);
    EXPECT_EQ(m->bytes, bytes);
}

TEST(WireFormat, DamagedFramesAreRefused) {
    wire::MessageFields f{};
    f.payload = static_cast<std::uint32_t>(wire::Payload::TextIn);
    // The encoder wraps whatever bytes it is given, so the refusals come from decoding. The fields
    // are captured by reference, so the later change of payload applies here too.
    auto text_frame = [&](std::vector<std::uint8_t> text) {
        return body_of(wire::encode_message(wire::Kind::Send, f, text));
    };
    // Texts must end at their terminator, exactly.
    EXPECT_TRUE(wire::decode_message(text_frame({'a', 'b', 0})));
    EXPECT_FALSE(wire::decode_message(text_frame({'a', 'b'})));
    EXPECT_FALSE(wire::decode_message(text_frame({'a', 0, 'b', 0})));
    // Even an empty text needs its terminator, so zero bytes are refused.
    EXPECT_FALSE(wire::decode_message(text_frame({})));
    f.payload = 99;
    EXPECT_FALSE(wire::decode_message(text_frame({})));

    // The starting point for the cases is a reply header announcing a body of 32 bytes. The size
    // is stored low byte first from offset 8: writing 4 there makes it 4, and 0x7F at offset 11
    // makes it 0x7F000020.
    auto header = wire::encode_header(wire::Kind::Reply, 32);
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    } cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 9},
        {"kind", 6, 42},
        {"body larger than the limit", 11, 0x7F},
        {"reply body shorter than its fields", 8, 4},
    };
    for (const auto& c : cases) {
        // Every case damages a fresh copy, so one wrong byte at a time has to be enough for
        // refusal.
        auto bad = header;
        bad[c.offset] = c.value;
        EXPECT_FALSE(wire::decode_header(bad)) << c.what;
    }
    EXPECT_FALSE(wire::decode_header(std::span(header).first(15))) << "short header";
    // Fixed-size kinds carry nothing more.
    EXPECT_FALSE(wire::decode_header(wire::encode_header(wire::Kind::KeepAlive, 1)));
    EXPECT_FALSE(wire::decode_header(wire::encode_header(wire::Kind::Call, 57)));
}

TEST(WireFormat, FramesArriveInAnyPieces) {
    wire::ReplyFields r{};
    r.result = 1234;
    auto a = wire::encode_reply(r, std::vector<std::uint8_t>{'o', 'k'});
    auto b = wire::encode_header(wire::Kind::KeepAlive, 0);
    // The stream starts with a frame that has no body, so the assembler must go straight on to the
    // next header.
    std::vector<std::uint8_t> stream = b;
    stream.insert(stream.end(), a.begin(), a.end());
    // The sizes run from single bytes, which split every field, to pieces that can hold several
    // frames.
    for (std::size_t piece : {1u, 7u, 16u, 1000u}) {
        wire::FrameAssembler fa;
        std::vector<wire::Kind> kinds;
        for (std::size_t i = 0; i < stream.size(); i += piece) {
            // The last piece is cut to what is left, since a subspan must not reach past the end
            // of the stream.
            fa.feed(std::span(stream).subspan(i, std::min(piece, stream.size() - i)));
            // One feed may complete several frames or none, so next() is called until it has
            // nothing more to give.
            while (auto f = fa.next()) {
                kinds.push_back(f->kind);
                if (f->kind == wire::Kind::Reply) {
                    auto reply = wire::decode_reply(f->body);
                    ASSERT_TRUE(reply);
                    EXPECT_EQ(reply->fields.result, 1234);
                    EXPECT_EQ(reply->bytes, (std::vector<std::uint8_t>{'o', 'k'}));
                }
            }
        }
        EXPECT_EQ(kinds, (std::vector<wire::Kind>{wire::Kind::KeepAlive, wire::Kind::Reply}))
            << "pieces of " << piece;
        // No bytes may remain once both frames have been taken out.
        EXPECT_TRUE(fa.empty());
    }
    wire::FrameAssembler garbage;
    garbage.feed(std::vector<std::uint8_t>(32, 0xEE));
    // next() also returns nothing while a frame is incomplete; broken() is what tells a damaged
    // stream from one that needs more bytes.
    EXPECT_FALSE(garbage.next());
    EXPECT_TRUE(garbage.broken());
}

TEST(MessageCarriage, PointersCrossOnlyWhereTheyAreCarried) {
    const HWND w(0x00020005u);
    // Gives the rows below a real address of this process to pass as a parameter.
    int dummy = 0;
    LPARAM address = reinterpret_cast<LPARAM>(&dummy);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Sending and posting differ in the WM_SETTEXT row alone: a sender waits, so its text can
        // be carried, while a posted message may be handled after the text is gone.
        bool sendable;
        bool postable;
    } cases[] = {
        {WM_USER + 301, 301, 42, true, true}, // numbers
        {0xC123, 7, address, true, true},     // registered: numbers, whatever they hold
        {WM_CLOSE, 0, 0, true, true},
        {WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/P:1"), true, false},
        {WM_GETMINMAXINFO, 0, address, false, false}, // an address we do not carry
        {WM_GETMINMAXINFO, 0, 0, true, true},
        {WM_TIMER, 1, address, false, false}, // a timer procedure
        {WM_TIMER, 1, 0, true, true},
        {0x00B0, reinterpret_cast<WPARAM>(&dummy), 0, false, false}, // EM_GETSEL
    };
    for (const auto& c : cases) {
        EXPECT_EQ(carry_for_send(w, c.message, c.wParam, c.lParam).has_value(), c.sendable)
            << std::hex << c.message;
        EXPECT_EQ(can_post(c.message, c.wParam, c.lParam), c.postable) << std::hex << c.message;
    }
}

TEST(MessageCarriage, TextsAndBytesReachTheReceiverAndComeBack) {
    const HWND w(0x00020005u);
    // Runs the whole trip within one process: pack, encode, decode, deliver to the receiver, then
    // bring the answer back to the sender's parameters.
    auto through = [&](UINT message, WPARAM wParam, LPARAM lParam,
                       const std::function<LRESULT(UINT, WPARAM, LPARAM)>& receiver) {
        auto out = carry_for_send(w, message, wParam, lParam);
        EXPECT_TRUE(out);
        auto frame = wire::encode_message(wire::Kind::Send, out->fields, out->bytes);
        auto m = wire::decode_message(body_of(frame));
        EXPECT_TRUE(m);
        std::vector<std::uint8_t> answer;
        auto r = deliver_message(*m, receiver, answer);
        // Copies the returned bytes into the sender's own buffer. Without this step the WM_GETTEXT
        // buffer below would keep its old contents.
        take_answer(message, wParam, lParam, answer);
        // A delivery without a result becomes -1, which differs from the results expected below.
        return r.value_or(-1);
    };
    // The receiver measures the text it was handed: "/P:12345" is 8 characters, the semicolon 1
    // and "/T:36" 5, so 14.
    EXPECT_EQ(through(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/P:12345;/T:36"),
                      [](UINT, WPARAM, LPARAM l) {
                          return static_cast<LRESULT>(std::strlen(reinterpret_cast<char*>(l)));
                      }),
              14);
    // Six bytes hold "ready" and its terminator exactly; the old contents show whether the answer
    // was really written.
    char small[6] = "zzzzz";
    EXPECT_EQ(through(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small),
                      [](UINT, WPARAM size, LPARAM l) {
                          // The receiver is told the size of the sender's buffer, terminator
                          // included.
                          EXPECT_EQ(size, 6u);
                          std::strncpy(reinterpret_cast<char*>(l), "ready", size);
                          return static_cast<LRESULT>(5);
                      }),
              5);
    EXPECT_STREQ(small, "ready");
    std::vector<std::uint8_t> image(1000, 0x80);
    COPYDATASTRUCT cds{13330, static_cast<DWORD>(image.size()), image.data()};
    EXPECT_EQ(through(WM_COPYDATA, 0x1234, reinterpret_cast<LPARAM>(&cds),
                      [](UINT, WPARAM wParam, LPARAM l) {
                          // The receiver gets a structure it can read directly, with dwData and
                          // cbData as sent; wParam crosses as a plain number.
                          auto* c = reinterpret_cast<COPYDATASTRUCT*>(l);
                          EXPECT_EQ(c->dwData, 13330u);
                          EXPECT_EQ(wParam, 0x1234u);
                          return static_cast<LRESULT>(c->cbData);
                      }),
              1000);
}

TEST(RecordFiles, RecordsComeBackAndDamagedOnesAreRefused) {
    WindowRecord w;
    w.handle = 0x00120034;
    w.pid = 4242;
    w.start_time = 987654321;
    w.thread = 4243;
    w.owner = 0x00010009;
    w.visible = true;
    w.order = 77;
    w.class_name = "XrstationLinkWndClass";
    // The byte 0xE9 lies outside ASCII, so the text has to come back byte for byte.
    w.text = "Lumoray \xE9";
    auto bytes = encode_window(w);
    auto back = decode_window(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->handle, w.handle);
    EXPECT_EQ(back->owner, w.owner);
    EXPECT_TRUE(back->visible);
    EXPECT_EQ(back->class_name, w.class_name);
    EXPECT_EQ(back->text, w.text);
    // Tries every shorter length from 0 to one byte less than the whole, so a record cut off while
    // being written is not taken for a complete one.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(decode_window(std::span(bytes).first(cut))) << cut;
    // The length must match exactly: one byte too many is refused as well.
    bytes.push_back(0);
    EXPECT_FALSE(decode_window(bytes)) << "trailing byte";

    ProcessRecord p{4242, 99, "planmecahost"};
    auto pb = encode_process(p);
    ASSERT_TRUE(decode_process(pb));
    EXPECT_EQ(decode_process(pb)->program, "planmecahost");
    // Flipping a single bit in the first byte is enough to have the record refused.
    pb[0] ^= 1;
    EXPECT_FALSE(decode_process(pb));
}

TEST(RecordFiles, ClipboardIndexRefusesRepeatedFormats) {
    ClipboardIndex index;
    index.sequence = 5;
    index.owner = 0x00020003;
    // The second entry is marked as delayed and has size 0; the flag must survive the round trip.
    index.entries = {{CF_DIB, 0, 4096}, {0xC001, ClipboardEntry::kDelayed, 0}};
    auto bytes = encode_clipboard_index(index);
    auto back = decode_clipboard_index(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sequence, 5u);
    // The test stops here if an entry is missing, before the result of find() is dereferenced.
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->find(0xC001)->flags, ClipboardEntry::kDelayed);
    // The repeated entry has another size, so the format alone makes it a duplicate. The encoder
    // still writes it, and the decoder refuses it.
    index.entries.push_back({CF_DIB, 0, 1});
    EXPECT_FALSE(decode_clipboard_index(encode_clipboard_index(index)));
}

TEST(RegisteredNamesFile, AnInterruptedAppendEndsTheTable) {
    auto table = encode_name(0xC000, "ZwPanoExpoData");
    auto second = encode_name(0xC001, "Other");
    table.insert(table.end(), second.begin(), second.end());
    // The length of the two complete records, which the parser must report as the good part.
    std::size_t whole = table.size();
    // These two bytes are 0xC002 with the low byte first, the number that would come next, but the
    // rest of the record is absent.
    table.push_back(0x02); // the start of a third record
    table.push_back(0xC0);
    std::size_t good = 0;
    auto names = parse_names(table, &good);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, "ZwPanoExpoData");
    EXPECT_EQ(names[1].id, 0xC001u);
    // The good length stops before the unfinished record, which is where the next append can go.
    EXPECT_EQ(good, whole);
    // Numbers out of order end the table too.
    auto odd = encode_name(0xC005, "Late");
    // Numbering starts at 0xC000, so a table that begins with 0xC005 yields no names. The length
    // output may be null.
    EXPECT_TRUE(parse_names(odd, nullptr).empty());
}

TEST(RegisteredNamesFile, AppendsAfterTheLastWholeRecordAndFindsAnyCase) {
    auto file = zw::user_root() / "names-test";
    std::filesystem::create_directories(file.parent_path());
    auto table = encode_name(0xC000, "ZwPanoExpoData");
    table.push_back(0x01); // an append that was cut short
    {
        // The inner scope closes the stream, so the bytes are in the file before RegisteredNames
        // reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(table.data()),
                  static_cast<std::streamsize>(table.size()));
    }
    RegisteredNames names(file);
    // A name that differs only in case gets the number it already has, and no second record.
    EXPECT_EQ(names.register_name("zwpanoexpodata"), 0xC000u);
    // The new name takes the number after the last whole record; the stray byte does not use one
    // up.
    EXPECT_EQ(names.register_name("Next"), 0xC001u);
    // 0 means that no number was given: an empty name is refused, and so is one of 256 characters.
    EXPECT_EQ(names.register_name(""), 0u);
    EXPECT_EQ(names.register_name(std::string(256, 'n').c_str()), 0u);
    // Another process reading the file sees both, the first as first written.
    RegisteredNames other(file);
    // The spelling first written is kept, although the name was later asked for in lower case.
    EXPECT_EQ(other.name_of(0xC000), "ZwPanoExpoData");
    EXPECT_EQ(other.name_of(0xC001), "Next");
    EXPECT_FALSE(other.name_of(0xC002));
}

} // namespace
} // namespace zw::desktop
