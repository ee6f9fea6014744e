/*
 * Carries phrases between a combo box and a text file that belongs to the workstation. Reading
 * takes the whole file, splits it into lines and adds each to the combo. Writing collects the
 * combo's entries, builds the complete text and replaces the file. Both directions trim through
 * TrimmedPhrase, but the length limit applies only when writing.
 */
#include "phrase_list.h"

#include <cstdint>

#include "file_checks.h"
#include "program_state.h"
#include "win/combo_box.h"
#include "win/files.h"
#include "win/window.h"

namespace {

// Far above any list of phrases typed by hand; a larger file is not read.
constexpr std::uint64_t kMostFileBytes = 4u << 20;

} // namespace

// The result is a view into the argument, so it must not outlive that text.
std::string_view TrimmedPhrase(std::string_view s) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string> ParsePhraseLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = TrimmedPhrase(bytes.substr(at, end - at));
        if (!line.empty()) lines.emplace_back(line);
        if (end == bytes.size()) break;
        // CR LF is skipped as one line end. Since empty lines are dropped, "a", CR LF, CR LF, "b"
        // gives just "a" and "b".
        const bool pair = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        at = end + (pair ? 2 : 1);
    }
    return lines;
}

std::string PhraseFileBytes(std::span<const std::string> phrases) {
    std::string out;
    for (const std::string& phrase : phrases) {
        // The cut comes after the trimming, so leading blanks do not use up the limit. A blank
        // phrase becomes an empty line, which the next reading drops.
        out += TrimmedPhrase(phrase).substr(0, kMaxPhraseChars);
        out += "\r\n";
    }
    return out;
}

std::string PhraseFilePath() {
    // Only the last digit counts: workstation 12 uses "PHRASE02", the same file as workstation 2.
    return std::string(DataFolder) + "PHRASE0" + char('0' + WorkstationNumber % 10);
}

void ReadPhraseList(HWND combo) {
    const std::string path = PhraseFilePath();
    const std::optional<std::string> bytes =
        ReadWholeFile(path.c_str(), FILE_SHARE_READ | FILE_SHARE_WRITE, kMostFileBytes);
    if (!bytes) return;
    // Entries are added to those already in the combo, so a second call would double them.
    for (const std::string& line : ParsePhraseLines(*bytes))
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void WritePhraseList(HWND combo) {
    std::vector<std::string> phrases;
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
        if (length < 0) continue;
        // One character more than the length, for the terminator that CB_GETLBTEXT writes; the
        // resize below takes it off again.
        std::string text(std::size_t(length) + 1, '\0');
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::size_t(length));
        phrases.push_back(std::move(text));
    }
    const std::string bytes = PhraseFileBytes(phrases);
    const std::string path = PhraseFilePath();
    // Opening with CREATE_ALWAYS empties the file, so the new text is complete before this point.
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
}
