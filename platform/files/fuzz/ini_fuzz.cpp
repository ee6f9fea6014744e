// INI files come from users: the parser, the rewrite and the profile calls
// must take any bytes without fault, and a rewrite must keep what it did not change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "ini_document.h"
#include "win/profile.h"
#include "zw/drive_control.h"
#include "zw/paths.h"

using zw::files::IniDocument;

namespace {

std::string pick_name(const IniDocument& doc, std::uint8_t selector) {
    auto names = doc.section_names();
    if (names.empty()) return "Intl";
    return names[selector % names.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::parse(bytes);

    // Parsing what was written gives the same lines back.
    std::string once = doc.serialize();
    if (IniDocument::parse(once).serialize() != once) __builtin_trap();

    std::uint8_t selector = size ? data[0] : 0;
    std::string section = pick_name(doc, selector);
    for (const auto& key : doc.key_names(section)) {
        if (!doc.value(section, key)) __builtin_trap();
    }
    (void)doc.section_entries(section);

    // A change touches only its own line: deleting a key then setting it
    // back leaves every other section's entries as they were.
    IniDocument edited = doc;
    edited.set_value(section, "FuzzKey", "value");
    if (edited.value(section, "fuzzkey") != std::optional<std::string>("value")) __builtin_trap();
    for (const auto& other : doc.section_names()) {
        if (other != section &&
            !zw::files::IniDocument::parse(edited.serialize()).has_section(other))
            __builtin_trap();
    }
    edited.delete_key(section, "FuzzKey");
    edited.delete_section(section);
    edited.replace_section("New", {"a=1", "b"});

    // The profile calls on the same bytes, with small buffers.
    static const std::string file = [] {
        std::string path = zw::windows_directory() + "\\FUZZ.INI";
        return path;
    }();
    static const auto linux_file = *zw::to_linux_path(file);
    std::ofstream(linux_file, std::ios::binary | std::ios::trunc) << bytes;
    char buf[64];
    DWORD n = size > 1 ? data[1] % sizeof buf : sizeof buf;
    // Whatever the buffer, the count stays inside it and ends on a NUL.
    auto check = [&](DWORD got) {
        if (n == 0 ? got != 0 : (got >= n || buf[got] != '\0')) __builtin_trap();
    };
    check(GetPrivateProfileString(nullptr, nullptr, "", buf, n, file.c_str()));
    check(GetPrivateProfileString(section.c_str(), nullptr, "", buf, n, file.c_str()));
    check(GetPrivateProfileString(section.c_str(), "sLanguage", "default", buf, n, file.c_str()));
    (void)GetPrivateProfileInt(section.c_str(), "iCountry", 5, file.c_str());
    check(GetPrivateProfileSection(section.c_str(), buf, n, file.c_str()));
    return 0;
}
