// How btrtool names files: Linux paths, and Windows paths through the drive
// table when the platform's file layer is built in.
#pragma once

namespace btrtool {

void install_path_mapping();

} // namespace btrtool
