// Deleting the current patient with everything that hangs on it.
#pragma once

// Asks first (not in a linked start outside alias mode). The patient's
// record is locked before anything changes; its number then leaves its
// payer's dependant lists, the record is deleted, and only then its note
// and its image folders go. A record that cannot be locked or deleted
// leaves the patient whole. 1 once the file was opened and the record
// locked; 0 when the user said No or nothing could be done.
int efface_fiche();
