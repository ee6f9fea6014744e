// Radiographs whose storing a stop of the program cut short. The file
// library writes "<name>.TMP" beside the radiograph and renames it to the
// name once it is whole on the disk; what a stop leaves is found here when
// the patient's folder is listed.
#pragma once

#include <string>

struct InterruptedStores {
    int finished = 0; // whole radiographs that took their name
    int removed = 0;  // temporary files the image had not been written whole into
};

// Finishes the stores of the radiograph folder `folder` (ending in '\'): a
// "<name>.TMP" whose name is free and that reads as a whole radiograph takes
// its name, any other one is removed. One beside its file (a rewrite cut
// short) is removed, the file kept as it is. Names that are not a
// radiograph's with ".TMP" are left alone.
InterruptedStores FinishInterruptedStores(const std::string& folder);

// Tells the user what was finished and what was removed; nothing when nothing was.
void ReportInterruptedStores(const InterruptedStores& found);
