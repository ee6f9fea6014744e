// The settings file of a data folder comes from a shared folder: any bytes
// must give settings or a refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/server_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto settings =
        zwbtr::parse_server_settings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (settings.ok()) (void)settings->identity();
    return 0;
}
