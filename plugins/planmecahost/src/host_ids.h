// Resource ids of the host program.
#pragma once

#define IDC_WAITPANO_FRAME 1001
