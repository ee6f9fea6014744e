/* Every id of the workstation's language libraries, one header per area.
   The program and both languages' scripts include this header. Prefixes:
   IDD_ dialog template, IDS_ string, IDL_ list (RCDATA of 16-bit words:
   a count, then that many words), IDC_ control of a template. */
#pragma once

#include "shell_main_ids.h"
#include "record_manager_ids.h"
#include "imaging_windows_ids.h"
#include "patient_file_ids.h"
#include "patient_card_ids.h"
#include "image_store_ids.h"
#include "shell_config_ids.h"
#include "acquisition_ids.h"
#include "mouth_window_ids.h"
#include "acquisition_panel_ids.h"
#include "shell_panel_ids.h"
#include "patient_notes_ids.h"
#include "database_maintenance_ids.h"
#include "shell_options_ids.h"
#include "patient_search_ids.h"
#include "patient_photos_ids.h"
#include "archive_ids.h"
#include "plate_scanner_ids.h"
#include "print_options_ids.h"
#include "free_layout_ids.h"
#include "device_config_ids.h"
#include "radiograph_properties_ids.h"
#include "image_managers_ids.h"
#include "video_stills_ids.h"
#include "video_still_lists_ids.h"
