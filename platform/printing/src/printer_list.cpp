// The installed printers: WIN.INI [devices] and the default printer of
// [windows] "device". A WIN.INI without any [devices] section (a fresh
// installation) is given one printer that writes PDF files to a folder, so
// that printing works from the start; an empty section means no printer.
#include <string>
#include <vector>

#include "text_util.h"
#include "win/files.h"
#include "win/profile.h"
#include "zw/codepage.h"
#include "zw/printing.h"

namespace zw::printing {

namespace {

// Reads the printers from WIN.INI afresh on each call and keeps no list in memory, so a changed
// profile shows in the next lookup. Listing and asking for the default both first make sure a
// fresh profile has its printer, then read. The default is only a name in another section: it is
// resolved through the same lookup as other names, so a default that is not listed among the
// devices gives nothing.
constexpr char kFirstPrinter[] = "Zenla PDF";
constexpr char kFirstPrinterEntry[] = "PDF,C:\\ZENLA\\PDF";
constexpr char kFirstPrinterDevice[] = "Zenla PDF,PDF,C:\\ZENLA\\PDF";

bool has_devices_section() {
    std::vector<char> names(4096);
    for (;;) {
        DWORD n = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), "WIN.INI");
        // A list that does not fit is cut and reported as the buffer size minus 2. With 4096
        // bytes, a result of 4094 therefore means there may be more, and the buffer doubles to
        // 8192 for another try.
        if (n + 2 < names.size()) {
            for (std::size_t i = 0; i < n;) {
                std::string name(names.data() + i);
                i += name.size() + 1;
                if (zw::equal_nocase_1252(name, "devices")) return true;
            }
            return false;
        }
        names.resize(names.size() * 2);
    }
}

void install_first_printer_if_none() {
    if (has_devices_section()) return;
    // CreateDirectory makes one level at a time, so the parent has to come first.
    CreateDirectory("C:\\ZENLA", nullptr);
    CreateDirectory("C:\\ZENLA\\PDF", nullptr);
    WriteProfileString("devices", kFirstPrinter, kFirstPrinterEntry);
    WriteProfileString("windows", "device", kFirstPrinterDevice);
}

// A whole profile section as "key=value" lines, however long it is.
std::vector<std::string> section_lines(const char* section) {
    std::vector<char> buffer(4096);
    for (;;) {
        DWORD n = GetProfileSection(section, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n + 2 < buffer.size()) {
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < n;) {
                std::string line(buffer.data() + i);
                i += line.size() + 1;
                if (!line.empty()) lines.push_back(std::move(line));
            }
            return lines;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The first part is the driver and each later part a port: "PDF,C:\ZENLA\PDF" gives driver "PDF"
// and one port, "C:\ZENLA\PDF".
Printer printer_of_entry(std::string_view name, std::string_view value) {
    Printer p;
    p.name = std::string(trim_blanks(name));
    auto parts = split(value, ',');
    if (!parts.empty()) p.driver = std::string(trim_blanks(parts[0]));
    for (std::size_t i = 1; i < parts.size(); ++i) p.ports.emplace_back(trim_blanks(parts[i]));
    return p;
}

} // namespace

std::vector<Printer> installed_printers() {
    install_first_printer_if_none();
    std::vector<Printer> list;
    for (const std::string& line : section_lines("devices")) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        Printer p = printer_of_entry(std::string_view(line).substr(0, eq),
                                     std::string_view(line).substr(eq + 1));
        if (!p.name.empty()) list.push_back(std::move(p));
    }
    return list;
}

std::optional<Printer> find_printer(std::string_view name) {
    std::string_view wanted = trim_blanks(name);
    if (wanted.empty()) return std::nullopt;
    // The list is a temporary that lives until the loop ends and belongs to nobody else, so the
    // match can be moved out of it.
    for (Printer& p : installed_printers())
        if (zw::equal_nocase_1252(p.name, wanted)) return std::move(p);
    return std::nullopt;
}

std::optional<Printer> default_printer() {
    install_first_printer_if_none();
    char value[512] = {};
    GetProfileString("windows", "device", "", value, sizeof value);
    auto parts = split(value, ',');
    if (parts.empty()) return std::nullopt;
    return find_printer(parts[0]);
}

} // namespace zw::printing
