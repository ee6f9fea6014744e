/*
 * Stores city and postal-code pairs in a Btrieve file and copies them into list controls.
 * UsesTownsFile decides from the language code which file is used and how wide its postal part is,
 * and the record length, buffers and keys follow from that. Adding, deleting and listing each open
 * the file, make their calls through city_call and close it again. They share one position block,
 * record buffer and key buffer, so two such operations must not overlap.
 */
#include "city_directory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "file_checks.h"
#include "language_code.h"
#include "program_state.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/window.h"

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

// The larger of the two layouts, 30 + 13 = 43 bytes, so the buffers hold either kind of record.
constexpr std::size_t kLongestRecord = kCityNameSize + kTownsPostalSize;

PositionBlock CitiesPosBlock{};
std::array<char, kLongestRecord> CityBuffer{};
std::array<char, kLongestRecord> CityKeyBuffer{};
WORD CityDataLength = 0;

int city_call(WORD operation) {
    // Btrieve overwrites the data length with the size it returned, so it is set again before each
    // call.
    CityDataLength = static_cast<WORD>(CityRecordLength());
    return BtrieveCall(operation, CitiesPosBlock.data(), CityBuffer.data(), &CityDataLength,
                       CityKeyBuffer.data(), 0);
}

std::string cities_path() {
    return std::string(DataFolder) + (UsesTownsFile() ? "TOWNS.DAT" : "VILLES.DAT");
}

// The entry as a record: cut to the record's length or blank-padded to it.
void set_record_and_key(LPCSTR entry) {
    const std::size_t length = static_cast<std::size_t>(CityRecordLength());
    std::string record(entry, strnlen(entry, length));
    record.resize(length, ' ');
    // With 35-byte records the last 8 bytes of both buffers stay zero.
    CityBuffer.fill(0);
    CityKeyBuffer.fill(0);
    std::memcpy(CityBuffer.data(), record.data(), length);
    // Key 0 covers the whole record, so the key is the same bytes.
    std::memcpy(CityKeyBuffer.data(), record.data(), length);
}

} // namespace

int UsesTownsFile() {
    // The code is read on first need, so callers have no set-up to do.
    if (!LanguageCode[0]) ReadLanguageCode();
    const std::string_view code(LanguageCode);
    // Tested before the prefixes, since "FR" would also catch "FRC" and choose the other file.
    if (code == "FRC") return 1;
    for (std::string_view prefix : {"FR", "IT", "ES", "PT"})
        if (code.substr(0, 2) == prefix) return 0;
    return 1;
}

int CityRecordLength() {
    return static_cast<int>(kCityNameSize) + PostalCodeLength();
}

int PostalCodeLength() {
    return static_cast<int>(UsesTownsFile() ? kTownsPostalSize : kPostCodeSize);
}

int CreeVilles(LPCSTR path) {
    const auto length = static_cast<std::uint16_t>(CityRecordLength());
    const auto postal = static_cast<std::uint16_t>(PostalCodeLength());
    // Key 0 is the whole record and allows no duplicates, which is what rejects a pair already
    // stored. Key 1 is the postal part, from position 31 counting from 1, and allows duplicates
    // because several cities may share a code.
    const RecordFileSpec spec =
        MakeFileSpec(length, 1024, 0,
                     {{1, length, kKeyModifiable},
                      {kCityNameSize + 1, postal, kKeyModifiable | kKeyDuplicates}});
    const int status = CreateRecordFile(CitiesPosBlock, path, spec);
    if (status == st::kSuccess) return 1;
    BtrieveError(status);
    return 0;
}

int OuvreVilles() {
    CityBuffer.fill(0);
    CityKeyBuffer.fill(0);
    const std::string path = cities_path();
    int status = OpenRecordFile(CitiesPosBlock, path);
    // Creation needs both the not-found status and a file absent from the disk, so an existing
    // file that Btrieve cannot find is not replaced by an empty one.
    if (status == st::kFileNotFound && !FileExists(path.c_str())) {
        if (!CreeVilles(path.c_str())) return 0;
        status = OpenRecordFile(CitiesPosBlock, path);
    }
    if (status == st::kSuccess) return 1;
    BtrieveError(status);
    return 0;
}

void FermeVilles() {
    city_call(op::kClose);
    CityBuffer.fill(0);
    CityKeyBuffer.fill(0);
}

int AddCityPair(LPCSTR entry) {
    if (!entry || !OuvreVilles()) return 0;
    set_record_and_key(entry);
    // A duplicate pair is refused here and gives 0 with no message, whereas a failed open has
    // already shown its status.
    const int status = city_call(op::kInsert);
    FermeVilles();
    return status == st::kSuccess ? 1 : 0;
}

int DeleteCityPair(LPCSTR entry) {
    if (!entry || !OuvreVilles()) return 0;
    set_record_and_key(entry);
    // Btrieve deletes the record the position block stands on, so the pair is first fetched by its
    // key.
    int deleted = 0;
    // A pair that another workstation holds is left alone rather than waited for.
    if (city_call(op::kGetEqual + op::kNoWaitLock) == st::kSuccess)
        deleted = city_call(op::kDelete) == st::kSuccess ? 1 : 0;
    FermeVilles();
    return deleted;
}

int FillCityList(HWND list) {
    char class_name[64] = {};
    GetClassName(list, class_name, sizeof class_name);
    // Only the first letter of the class name is looked at: "ListBox" takes the LB_ messages, and
    // any other name is treated as a combo box.
    const bool list_box = std::toupper(static_cast<unsigned char>(class_name[0])) == 'L';
    // Opened before the list is emptied, so a failure leaves the old lines in place.
    if (!OuvreVilles()) return 0;
    SendMessage(list, list_box ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    const std::size_t length = static_cast<std::size_t>(CityRecordLength());
    CityKeyBuffer.fill(0);
    // The walk follows key 0 and stops at the first status other than success, whether end of file
    // or an error; the result is 1 in both cases.
    for (int status = city_call(op::kGetGreaterOrEqual); status == st::kSuccess;
         status = city_call(op::kGetNext)) {
        // Records carry no terminator, so the length is given explicitly.
        const std::string entry(CityBuffer.data(), length);
        SendMessage(list, list_box ? LB_ADDSTRING : CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(entry.c_str()));
    }
    FermeVilles();
    return 1;
}
