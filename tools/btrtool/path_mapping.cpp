/*
 * Sets zwbtr::platform_path as the path mapper of the shared engine instance.
 */
#include "path_mapping.h"

#include "zwbtr/engine.h"
#include "zwbtr/platform_paths.h"

namespace btrtool {

void install_path_mapping() {
    zwbtr::Engine::instance().set_path_mapper(zwbtr::platform_path);
}

} // namespace btrtool
