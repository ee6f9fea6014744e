// Fuzzes the resource-script reader: the input is the script; a header and
// picture files named by the script get the bytes after the first NUL. What
// compiles must write a directory that reads back, and its dialogs and menus
// must parse.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rc_compiler.h"
#include "zw/dialog_template.h"
#include "zw/menu_template.h"
#include "zw/res/resource_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string script = input.substr(0, input.find('\0'));
    std::string other =
        input.find('\0') == std::string::npos ? std::string() : input.substr(input.find('\0') + 1);

    zw::rc::CompileOptions options;
    options.read_file = [&](const std::filesystem::path& p) -> std::optional<std::string> {
        if (p == "fuzz.rc") return script;
        if (p.filename() == "fuzz.rc") return std::nullopt;
        return other;
    };
    const std::filesystem::path scripts[] = {"fuzz.rc"};
    auto out = zw::rc::compile_scripts(scripts, options);
    if (!out) return 0;
    auto bytes = zw::res::write_resource_directory(out->records);
    auto dir = zw::res::ResourceDirectory::parse(bytes);
    if (!dir) std::abort();
    for (const auto& e : dir->entries()) {
        if (e.type.is_name()) continue;
        if (e.type.id == 5 && !zw::parse_dialog_template(dir->data(e))) std::abort();
        if (e.type.id == 4 && !zw::parse_menu_template(dir->data(e))) std::abort();
    }
    return 0;
}
