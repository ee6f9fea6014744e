// Bytes from another process on a desktop socket: the frame reader, the
// frame decoders, and the receiver's side of a message.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "message_carriage.h"
#include "win/user.h"
#include "wire_format.h"

using namespace zw::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    // The stream in pieces of a size taken from the first byte.
    std::size_t piece = size ? (data[0] % 31) + 1 : 1;
    wire::FrameAssembler frames;
    for (std::size_t i = 0; i < size; i += piece) {
        frames.feed(bytes.subspan(i, std::min(piece, size - i)));
        while (auto f = frames.next()) {
            switch (f->kind) {
            case wire::Kind::Send:
            case wire::Kind::Post:
                if (auto m = wire::decode_message(f->body)) {
                    std::vector<std::uint8_t> answer;
                    // The receiver reads what it is handed, as a window procedure would.
                    deliver_message(
                        *m,
                        [&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                            if (message == WM_SETTEXT && lParam)
                                return static_cast<LRESULT>(
                                    std::strlen(reinterpret_cast<const char*>(lParam)));
                            if (message == WM_GETTEXT && wParam > 1)
                                std::memset(reinterpret_cast<char*>(lParam), 'a', wParam - 1);
                            if (message == WM_COPYDATA) {
                                auto* c = reinterpret_cast<COPYDATASTRUCT*>(lParam);
                                std::uint32_t sum = 0;
                                for (DWORD k = 0; k < c->cbData; ++k)
                                    sum += static_cast<std::uint8_t*>(c->lpData)[k];
                                return sum;
                            }
                            return 0;
                        },
                        answer);
                }
                break;
            case wire::Kind::Call:
                wire::decode_call(f->body);
                break;
            case wire::Kind::Reply:
                wire::decode_reply(f->body);
                break;
            case wire::Kind::KeepAlive:
                break;
            }
        }
    }
    return 0;
}
