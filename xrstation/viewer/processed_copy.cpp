// The processed copy of the tooth browser's export menu: the working image
// of the record under the last right click with its display adjustments
// baked into the pixels.
#include "export_copy.h"
#include "image_export.h"
#include "radio_records.h"
#include "win/memory.h"

int WriteProcessedCopy(const char* target) {
    if (!ExportRecord.list || !target) return 0;
    RadioInfo* record = radio_records::LockRecord(ExportRecord.list, ExportRecord.index);
    if (!record) return 0;
    HGLOBAL image = LoadedWorkingImageCopy(*record);
    const int written = image ? SaveGreyImageCopy(target, *record, image, true, false) : 0;
    GlobalUnlock(ExportRecord.list);
    if (image) GlobalFree(image);
    return written;
}
