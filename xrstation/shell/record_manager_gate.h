// The gate to the record manager.
#pragma once

// Stops the record manager engine; 1.
int BtrieveStop();
// Resets the record manager on the patient file (drops its locks).
void ResetPatientFileAccess();
