// How btrtool names files: Linux paths, and Windows paths through the drive
// table.
#pragma once

namespace btrtool {

void install_path_mapping();

} // namespace btrtool
