// Patients the suite creates through the link, and "numfiche.txt".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_show.h"
#include "date_order.h"
#include "language_code.h"
#include "link_command.h"
#include "link_grammar.h"
#include "main_commands.h"
#include "packed_date.h"
#include "patient_store.h"
#include "practice_config.h"
#include "program_state.h"
#include "win/files.h"
#include "win/modules.h"

namespace {

namespace op = zwbtrdll::op;
// The one insert status that leads to another try.
constexpr int kDuplicateKey = 5;
constexpr std::int32_t kHighestNumber = 99998;
constexpr int kInsertTries = 16;
// The date parser reads "dd/mm/yyyy" and little more: longer fields are cut.
constexpr std::size_t kBirthDateSize = 15;

// The rest of the field is left as it was, so callers clear or blank it beforehand.
void copy_field(char* field, std::size_t size, std::string_view text) {
    if (text.empty()) return;
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

// The buffer has one byte more than is copied, so the date stays terminated when it is cut.
PackedDate birth_date(std::string_view text) {
    char date[kBirthDateSize + 1] = {};
    copy_field(date, kBirthDateSize, text);
    // A separator in third place, as in "25/12/1980", marks a date with a two-digit first part; it
    // is reordered before parsing where the month comes first. A shorter text has a zero here and
    // is parsed as it stands.
    char third = date[2];
    if ((third == '/' || third == '-' || third == '.') && UsesMonthFirstDates())
        DateToLocalOrder(date);
    return ParseDate(date);
}

// Starts from a cleared record each time, because copy_field does not erase what a previous
// patient or try left behind.
void fill_record(std::int32_t number, std::string_view code, const LinkPatientFields& f) {
    ClearCurrentPatient();
    PatientRecord& r = CurrentPatient;
    r.patient.number = number;
    r.payer.number = number;
    copy_field(r.patient.name, sizeof r.patient.name, f.name);
    copy_field(r.patient.first_name, sizeof r.patient.first_name, f.first_name);
    std::memset(r.code, ' ', sizeof r.code);
    copy_field(r.code, sizeof r.code, code);
    // Zeros and control characters become blanks. The unsigned comparison keeps accented letters,
    // which a signed char would hold as negative values.
    for (char& c : r.code)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    copy_field(r.social_security, sizeof r.social_security, f.social_security);
    r.birth_date = birth_date(f.birth_date);
    copy_field(r.patient.title, sizeof r.patient.title, f.title);
    r.practice = CurrentPractice.number;
}

int insert_current() {
    // The call gets its own copy of the record and length, so whatever it writes back does not
    // reach CurrentPatient.
    PatientRecord record = CurrentPatient;
    WORD length = sizeof record;
    return BtrieveCall(op::kInsert, ClientsPosBlock.data(), &record, &length, ClientsKeyBuffer, 0);
}

// Alias mode: the first number from `number` whose code is free; 0 when none.
std::int32_t next_free_code_number(std::int32_t number) {
    for (; number <= kHighestNumber; ++number)
        if (IsPatientCodeFree(NumberAsCode(number))) return number;
    return 0;
}

// The way out for failures once the client file is open: it closes the file and leaves no current
// patient. Status 0 stands for a refusal with no Btrieve error to report.
int fail(int status) {
    if (status) BtrieveError(status);
    FermeClients();
    ClearCurrentPatient();
    return 0;
}

} // namespace

// Outside alias mode the code is given and a free number is sought. In alias mode the number is
// given and a free code is sought: for "123", if the code of 123 is taken but that of 124 is free,
// the patient gets number 123 and the code of 124.
int LinkSelectOrCreate(std::string_view code_text, std::string_view fields) {
    const LinkPatientFields f = SplitPatientFields(fields);
    if (!OuvreClients()) return 0;
    std::int32_t number = 0;
    std::string code(code_text);
    std::int32_t code_number = 0;
    if (!AliasLinkMode) {
        number = NextFreePatientNumber();
        if (number <= 0 || !IsPatientCodeFree(code)) return fail(0);
    } else {
        number = static_cast<std::int32_t>(std::strtol(code.c_str(), nullptr, 10));
        if (number <= 0 || !IsPatientNumberFree(number)) return fail(0);
        code_number = next_free_code_number(number);
        if (!code_number) return fail(0);
        code = NumberAsCode(code_number);
    }
    for (int tries = 0;; ++tries) {
        fill_record(number, code, f);
        int status = insert_current();
        if (status == 0) break;
        // A duplicate is retried with a new number or code; the sixteenth one in a row is reported
        // like any other failure.
        if (status != kDuplicateKey || tries + 1 == kInsertTries) return fail(status);
        // Another workstation took the number or the code meanwhile.
        if (!AliasLinkMode) {
            // The code came from the suite and cannot be swapped for another, so a retry makes
            // sense only if the number was the duplicate.
            if (!IsPatientCodeFree(code)) return fail(status);
            number = NextFreePatientNumber();
            if (number <= 0) return fail(status);
        } else {
            if (!IsPatientNumberFree(number)) return fail(status);
            // The search goes on after the code just refused, while the patient number stays the
            // one asked for.
            code_number = next_free_code_number(code_number + 1);
            if (!code_number) return fail(status);
            code = NumberAsCode(code_number);
        }
    }
    FermeClients();
    ShowPatient(MainWindows.main);
    EnablePatientCommands();
    return 1;
}

void WritePatientNumberFile() {
    char module[MAX_PATH] = "";
    GetModuleFileName(HINSTANCE(), module, sizeof module);
    std::string path(module);
    std::size_t slash = path.find_last_of('\\');
    // The final backslash is kept with the folder; a module path without one leaves the bare file
    // name, relative to the current folder.
    path =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "numfiche.txt";
    // The first open creates or empties the file and the second writes to it; if either fails, the
    // function returns without a message.
    HANDLE created = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (created == INVALID_HANDLE_VALUE) return;
    CloseHandle(created);
    HANDLE file = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) return;
    char text[64];
    // The line is written without a line end or terminator, and the number is 0 when no patient is
    // current.
    int n = std::snprintf(text, sizeof text, "ZENLA Physical patient file number =%d",
                          static_cast<int>(CurrentPatient.patient.number));
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}
