// Fuzzes the readers of module files that come from anywhere: the ELF
// completeness check and section headers, the resource directory, and every template and version
// block in it.
#include <cstdint>
#include <vector>

#include "zw/dialog_template.h"
#include "zw/icon_group.h"
#include "zw/menu_template.h"
#include "zw/res/elf_section.h"
#include "zw/res/resource_directory.h"
#include "zw/res/version_block.h"

namespace {

void read_resources(std::vector<std::uint8_t> section) {
    auto dir = zw::res::ResourceDirectory::parse(std::move(section));
    if (!dir) return;
    for (const auto& e : dir->entries()) {
        // Each resource in a buffer of its own size, so no read may pass it.
        auto view = dir->data(e);
        std::vector<std::uint8_t> bytes(view.begin(), view.end());
        if (e.type.is_name()) continue;
        switch (e.type.id) {
        case 5:
            (void)zw::parse_dialog_template(bytes);
            break;
        case 4:
            (void)zw::parse_menu_template(bytes);
            break;
        case 1:
            (void)zw::parse_cursor_image(bytes);
            break;
        case 12:
        case 14: {
            auto g = zw::parse_icon_group(bytes);
            if (g) (void)zw::best_icon_entry(*g, 32, 32, false);
            break;
        }
        case 16:
            (void)zw::res::find_version_value(bytes, "\\");
            (void)zw::res::find_version_value(bytes, "\\VarFileInfo\\Translation");
            (void)zw::res::find_version_value(bytes, "\\StringFileInfo\\040C04E4\\FileVersion");
            break;
        default:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    (void)zw::res::check_elf_complete(input);
    auto section = zw::res::read_elf_section(input, ".zwrsrc");
    if (section && section->found) read_resources(std::move(section->bytes));
    // The same bytes as a bare resource directory and as single templates.
    read_resources(std::vector<std::uint8_t>(input.begin(), input.end()));
    std::vector<std::uint8_t> copy(input.begin(), input.end());
    (void)zw::parse_dialog_template(copy);
    (void)zw::parse_menu_template(copy);
    (void)zw::res::find_version_value(copy, "\\StringFileInfo\\040C04E4\\FileVersion");
    return 0;
}
