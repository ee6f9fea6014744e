// Runs the program again from its private folder on drive C: of its root
// (ZW_PRIVATE_PROGRAM_FOLDER), beside links to the build's libraries and
// pictures only; returns only when that could not be done or it already
// runs there.
#pragma once

void zw_rerun_from_private_folder(char** argv);
