// The name of a resource from its loaded bytes: a dialog made from a
// template another module found and locked (CreateDialogIndirectParam) is
// still known by its template's name.
#pragma once

#include <string>

#include "win/types.h"

namespace zw {

// "#145" or the text name of the resource of type `type` (RT_DIALOG...)
// whose locked data starts at `data`, in any loaded module; empty when the
// bytes are no such resource.
std::string resource_name_at(const void* data, LPCSTR type);

} // namespace zw
