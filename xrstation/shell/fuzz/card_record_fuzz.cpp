// Any 1,010-byte patient record shown on a stand-in card and read back, in
// an interface and with display options chosen by the first two bytes: no
// field is read past its end and every byte the card does not own comes
// back unchanged. The record's list entry and export line are made too:
// the entry ends in its zero byte and the line is one text ending in CR LF.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "card_show.h"
#include "patient_list_entry.h"
#include "language_code.h"
#include "win/user.h"
#include "zw/module.h"

namespace {

HWND card() {
    static HWND window = [] {
        zw::attach_linked_modules();
        HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                                GetModuleHandle(nullptr), nullptr);
        for (int id :
             {122, 101, 102, 105, 196, 103, 104, 131, 106, 107, 108, 109, 110, 111, 118, 125, 5104})
            CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, w, HMENU(INT_PTR(id)), nullptr,
                           nullptr);
        return w;
    }();
    return window;
}

// The byte ranges the card writes: [first, end).
const std::vector<std::pair<std::size_t, std::size_t>> kOwned = {
    {0, 6},     {10, 55},   {164, 166}, {166, 297}, {314, 334},
    {402, 406}, {439, 486}, {506, 536}, {965, 967}, {972, 1010}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const char* const kLanguages[] = {"FRA", "FRC", "ENC", "ENU", "DEU", "CHS", "ITA"};
    std::strcpy(LanguageCode, kLanguages[data[0] % std::size(kLanguages)]);
    const CardDisplayOptions options{data[1] & 15, (data[1] & 16) != 0};
    data += 2;
    size -= 2;

    auto record = std::make_unique<PatientRecord>();
    std::memcpy(record.get(), data, std::min(size, sizeof(PatientRecord)));
    const PatientRecord before = *record;
    const PatientListEntry entry = PatientListEntryOf(before);
    char line[128];
    const int length = FormatExportLine(&entry, line);
    if (entry.zero != 0 || length < 2 || length >= int(sizeof line) ||
        std::strlen(line) != std::size_t(length) || std::strcmp(line + length - 2, "\r\n") != 0)
        std::abort();
    ShowPatientFields(card(), *record, options);
    ReadCardFields(card(), *record, options);
    const auto* a = reinterpret_cast<const std::uint8_t*>(&before);
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.get());
    for (std::size_t i = 0; i < sizeof(PatientRecord); ++i) {
        const bool owned = std::any_of(kOwned.begin(), kOwned.end(),
                                       [i](auto r) { return i >= r.first && i < r.second; });
        if (!owned && a[i] != b[i]) std::abort();
    }
    return 0;
}
