#pragma once

#include <string>

namespace zw::video {

// The full Windows path of "ZWVIDEO.INI".
std::string settings_file_path();

}  // namespace zw::video
