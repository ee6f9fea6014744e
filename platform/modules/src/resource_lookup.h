// Finding a module's resources, shared by FindResource, LoadString and the
// version and icon helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "win/types.h"
#include "zw/res/resource_directory.h"

namespace zw::modules {

// MAKEINTRESOURCE values, "#123" and names.
res::ResourceId resource_id_from(LPCSTR value);

// The bytes of a module's resource (a copy-free view valid while the module
// stays loaded), or nullopt with the last error set.
std::optional<std::span<const std::uint8_t>>
find_module_resource(HMODULE module, const res::ResourceId& type, const res::ResourceId& name,
                     std::optional<std::uint16_t> language = {});

} // namespace zw::modules
