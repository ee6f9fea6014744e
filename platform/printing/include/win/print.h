// Printing: settings blocks, printers, print jobs and the print dialogs.
#pragma once

#include "win/devmode.h"
#include "win/print_dialogs.h"
#include "win/print_jobs.h"
#include "win/winspool.h"
