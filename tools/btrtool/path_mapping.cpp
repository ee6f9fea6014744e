#include "path_mapping.h"

#include "zwbtr/engine.h"

#ifdef ZWBTR_HAVE_PLATFORM_PATHS
#include "zwbtr/platform_paths.h"
#endif

namespace btrtool {

void install_path_mapping() {
#ifdef ZWBTR_HAVE_PLATFORM_PATHS
    zwbtr::Engine::instance().set_path_mapper(zwbtr::platform_path);
#endif
}

} // namespace btrtool
