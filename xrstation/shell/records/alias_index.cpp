/*
 * Maps text aliases to patient numbers through one indexed file. All calls share the position
 * block, AliasBuffer and the key buffer, so a record read lasts only until the next call.
 * FindAlias needs the index open, while AliasToNumber, AliasToNumberOrCreate and DeleteAlias open
 * and close it themselves and so must not be used inside another open and close.
 */
#include "alias_index.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "file_checks.h"
#include "patient_store.h"
#include "program_state.h"
#include "record_file_access.h"

PositionBlock AliasPosBlock{};
AliasRecord AliasBuffer{};

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

constexpr char kAliasIndexName[] = "CliIdx.dat";
// 127 characters, which leaves at least one zero byte in the 128-byte field.
constexpr std::size_t kMaxStoredAlias = sizeof(AliasRecord::alias) - 1;

char AliasKeyBuffer[256]{};
WORD AliasDataLength = 0;

int alias_call(WORD operation, std::int8_t key_number) {
    // Set again before each call, because the record manager writes the returned length into it.
    AliasDataLength = sizeof(AliasRecord);
    return BtrieveCall(operation, AliasPosBlock.data(), &AliasBuffer, &AliasDataLength,
                       AliasKeyBuffer, key_number);
}

// Cut to what a record can hold, so that a longer alias finds the record
// made from it rather than being given a new number each time.
void set_alias_key(std::string_view text) {
    SetTextKey(AliasKeyBuffer, text.substr(0, std::min(text.size(), kMaxStoredAlias)));
}

void fill_alias_record(std::string_view alias, std::int32_t number) {
    // The bytes after the alias belong to the 128-byte key, so remains of an earlier record must
    // be cleared.
    AliasBuffer = AliasRecord{};
    std::memcpy(AliasBuffer.alias, alias.data(), std::min(alias.size(), kMaxStoredAlias));
    AliasBuffer.number = number;
}

// Reads the record of `alias` (as given, then trimmed) with `operation`.
int read_by_alias(std::string_view alias, WORD operation) {
    set_alias_key(alias);
    int status = alias_call(operation, kAliasTextKey);
    if (status == st::kKeyNotFound) {
        set_alias_key(TrimmedBlanks(alias));
        status = alias_call(operation, kAliasTextKey);
    }
    return status;
}

std::string alias_index_path() {
    return std::string(DataFolder) + kAliasIndexName;
}

} // namespace

int CreeIdxClients(LPCSTR path) {
    int status = CreateRecordFile(AliasPosBlock, path, kAliasIndexSpec);
    if (status == st::kSuccess) return 1;
    BtrieveError(status);
    return 0;
}

int OpenAliasIndex() {
    std::string path = alias_index_path();
    int status = OpenRecordFile(AliasPosBlock, path);
    // A file that exists but is reported as not found is not created anew; the status is shown
    // instead.
    if (status == st::kFileNotFound && !FileExists(path.c_str())) {
        if (!CreeIdxClients(path.c_str())) return 0;
        status = OpenRecordFile(AliasPosBlock, path);
    }
    if (status == st::kSuccess) return 1;
    BtrieveError(status);
    return 0;
}

void CloseAliasIndex() {
    alias_call(op::kClose, 0);
}

std::int32_t FindAlias(std::string_view text) {
    int status = read_by_alias(text, op::kGetEqual);
    if (status == st::kSuccess) return AliasBuffer.number;
    if (status != st::kKeyNotFound) BtrieveError(status);
    return 0;
}

std::int32_t AliasToNumber(std::string_view alias) {
    if (!OpenAliasIndex()) return 0;
    std::int32_t number = FindAlias(alias);
    CloseAliasIndex();
    return number;
}

std::int32_t AliasToNumberOrCreate(std::string_view alias) {
    std::int32_t number = AliasToNumber(alias);
    // The number is the highest in the patient file plus one; no patient record is made for it
    // here.
    if (!number && OuvreClients()) {
        number = NextFreePatientNumber();
        FermeClients();
    }
    if (!OpenAliasIndex()) return number;

    // A known alias is inserted too; the duplicate status then leads to its existing record.
    fill_alias_record(alias, number);
    const std::string stored(AliasBuffer.alias);
    set_alias_key(stored);
    int status = alias_call(op::kInsert, kAliasTextKey);
    if (status == st::kDuplicateKey) {
        // The alias or the number is there already: that record takes both.
        set_alias_key(stored);
        status = alias_call(op::kGetEqual + op::kWaitLock, kAliasTextKey);
        // The alias text is not there, so the number is the duplicate. If only the trimmed alias
        // was known, with number 12, the record is reached through 12 and its alias replaced by
        // the text given.
        if (status == st::kKeyNotFound) {
            std::memset(AliasKeyBuffer, 0, sizeof AliasKeyBuffer);
            std::memcpy(AliasKeyBuffer, &number, sizeof number);
            status = alias_call(op::kGetEqual + op::kWaitLock, kAliasNumberKey);
        }
        if (status == st::kSuccess) {
            // The read has overwritten AliasBuffer with the stored record, so it is filled again
            // before the update.
            fill_alias_record(alias, number);
            status = alias_call(op::kUpdate, kAliasTextKey);
        }
    }
    if (status != st::kSuccess) BtrieveError(status);
    CloseAliasIndex();
    return status == st::kSuccess ? number : 0;
}

void DeleteAlias(std::string_view alias) {
    // The first lookup lets an unknown alias end quietly, without an error message.
    if (!AliasToNumber(alias) || !OpenAliasIndex()) return;
    int status = read_by_alias(alias, op::kGetEqual + op::kWaitLock);
    // Deletes the record the position block stands on, the one just read and locked.
    if (status == st::kSuccess) status = alias_call(op::kDelete, kAliasTextKey);
    if (status != st::kSuccess) BtrieveError(status);
    CloseAliasIndex();
}
