// Builds dialog templates in memory (the DLGTEMPLATE layout), for the
// common dialogs: controls are placed in dialog units as a resource script
// would place them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"
#include "zw/res/byte_io.h"

namespace zw::controls {

class TemplateWriter {
  public:
    TemplateWriter(DWORD style, short x, short y, short cx, short cy, std::string_view caption,
                   std::string_view font = "MS Sans Serif", WORD points = 8);
    // A control; `cls` is a class name ("Button", "Edit"...). Returns *this.
    TemplateWriter& control(std::string_view cls, std::string_view text, WORD id, DWORD style,
                            short x, short y, short cx, short cy, DWORD ex_style = 0);
    // The template, DWORD-aligned in memory for CreateDialogIndirect.
    const void* data() const { return words_.data(); }
    std::size_t size() const { return out_.size(); }

  private:
    void text(std::string_view s);
    void seal();

    zw::res::ByteWriter out_;
    std::vector<std::uint32_t> words_;
    std::size_t count_offset_ = 0;
    WORD count_ = 0;
};

} // namespace zw::controls
