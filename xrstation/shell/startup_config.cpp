// Not built yet beyond what start-up and shutdown need: the calls are
// logged, and shutdown unregisters the main classes.
#include "startup_config.h"

#include "call_log.h"
#include "data_folder.h"
#include "program_state.h"
#include "record_manager_gate.h"
#include "win/user.h"

int LoadStartupConfig(LPCSTR) {
    LogCall("LoadStartupConfig");
    ReadRegistryDataFolder();
    return 1;
}

int CreateSharedGdi(LPCSTR) {
    LogCall("CreateSharedGdi");
    return 1;
}

int SaveShutdownConfig() {
    LogCall("SaveShutdownConfig");
    UnregisterClass(kStatusLineClassName, Modules.program);
    UnregisterClass(kMainClassName, Modules.program);
    return 1;
}

int StartBtrieveEngine() {
    return BtrieveStart("/P:2048") ? 1 : 0;
}
