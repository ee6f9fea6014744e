// Text reaching an edit field of every type: typed characters, pastes, texts
// set from outside (as WM_SETTEXT puts them, possibly longer than the field
// or at odds with its mask) and the operations that follow. After every step
// the caret lies within the text, the text stays within the scratch, and a
// paste into a mask field puts only digits (or "_" where the text was
// short) at "9" positions.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "field_model.h"

namespace {

using uikit32::FieldModel;

constexpr std::array<unsigned, 11> kTypes = {0x000, 0x008, 0x003, 0x007, 0x087, 0x041,
                                             0x020, 0x049, 0x051, 0x241, 0x400};
constexpr std::array<const char*, 4> kMasks = {"(999) XX-99", "99/99/9999", "XXXX", "9"};

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view bytes(std::size_t n) {
        n = std::min(n, size_ - at_);
        std::string_view s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Window and clipboard texts end at their first NUL.
std::string_view CText(std::string_view bytes) {
    return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

void Check(const FieldModel& f) {
    const int n = static_cast<int>(f.text.size());
    if (n > 8191 + 20) __builtin_trap(); // the scratch; an amount may gain its decimals
    if (f.caret < 0 || f.caret > n) __builtin_trap();
    // A selection may outlive the text it was made on (a Shift+Backspace
    // anchors at the old end): every reader clamps it, none may need to.
    if (f.sel_start < 0 || f.sel_end < 0) __builtin_trap();
}

// What the window does with a text set from outside: the scratch takes at
// most 8,191 characters; selection and caret are clamped to it.
void SetText(FieldModel& f, std::string_view text) {
    f.text = std::string(text.substr(0, std::min<std::size_t>(text.size(), 8191)));
    const int last = std::max(static_cast<int>(f.text.size()) - 1, 0);
    f.sel_start = std::min(f.sel_start, last);
    f.sel_end = std::min(f.sel_end, last);
    f.caret = std::min(f.caret, static_cast<int>(f.text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    FieldModel f;
    const std::uint8_t kind = in.byte();
    f.type = kTypes[kind % kTypes.size()];
    const std::uint8_t flags = in.byte();
    f.insert_mode = flags & 1;
    f.euro_mode = flags & 2;
    f.no_date_check = flags & 4;
    f.month_first = flags & 8;
    f.numbers.decimal = (flags & 16) ? ',' : '.';
    f.numbers.amount_decimals = (flags >> 5) & 3;
    f.limit = 1 + in.byte() % 40;
    if (f.IsMask()) {
        f.mask = kMasks[(kind / kTypes.size()) % kMasks.size()];
        f.text = f.mask;
        std::replace_if(
            f.text.begin(), f.text.end(), [](char c) { return c == 'X' || c == '9'; }, '_');
        f.limit = static_cast<int>(f.mask.size()) + 1;
    }
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op % 9) {
        case 0: {
            // The window takes control characters as keys, never as text.
            const std::uint8_t c = in.byte();
            uikit32::TypeChar(f, c < 32 ? c + 32 : c);
            break;
        }
        case 1: {
            const std::string before = f.text;
            const std::string_view clip = CText(in.bytes(in.byte()));
            if (uikit32::Paste(f, clip) && f.IsMask())
                for (std::size_t i = 0; i < f.mask.size() && i < f.text.size(); ++i) {
                    const char c = f.text[i];
                    const bool changed = i >= before.size() || before[i] != c;
                    if (changed && f.mask[i] == '9' && c != '_' && (c < '0' || c > '9'))
                        __builtin_trap();
                }
            break;
        }
        case 2:
            SetText(f, CText(in.bytes(static_cast<std::size_t>(in.byte()) * 40)));
            break;
        case 3:
            uikit32::DeleteChar(f, op & 16, op & 32);
            break;
        case 4:
            f.sel_start = std::min<int>(in.byte(), static_cast<int>(f.text.size()));
            f.sel_end = std::min<int>(in.byte(), static_cast<int>(f.text.size()));
            uikit32::SelectedText(f);
            uikit32::DeleteSelection(f);
            break;
        case 5:
            uikit32::FocusGained(f);
            break;
        case 6:
            uikit32::FocusLost(f);
            break;
        case 7:
            f.caret = std::clamp<int>(in.byte(), 0, static_cast<int>(f.text.size()));
            break;
        default:
            switch ((op / 9) % 5) {
            case 0:
                f.caret = uikit32::StepLeft(f, f.caret);
                break;
            case 1:
                f.caret = uikit32::StepRight(f, f.caret);
                break;
            case 2:
                f.caret = uikit32::EndPosition(f);
                break;
            case 3:
                f.caret = uikit32::WordLeft(f);
                break;
            default:
                f.caret = uikit32::WordRight(f);
                break;
            }
        }
        Check(f);
    }
    return 0;
}
