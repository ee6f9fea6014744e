// Dialog templates of the print dialogs, built in memory in the DLGTEMPLATE
// layout, with controls placed in dialog units as a resource script would.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace zw::printing {

class TemplateBuilder {
  public:
    TemplateBuilder(DWORD style, short cx, short cy, std::string_view caption);
    TemplateBuilder& control(std::string_view window_class, std::string_view text, WORD id,
                             DWORD style, short x, short y, short cx, short cy);
    // DWORD-aligned, as DialogBoxIndirect wants it.
    const void* data();

  private:
    void word(WORD w);
    void dword(DWORD d);
    void text(std::string_view s);

    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint32_t> aligned_;
    WORD count_ = 0;
};

} // namespace zw::printing
