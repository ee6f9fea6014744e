/*
 * Carries a walk past damaged records by repeating the caller's step until another status comes
 * back. The message is shown once per object, so one object should serve a whole walk.
 */
#include "damaged_records.h"

#include <string>

#include "message_boxes.h"
#include "notice_window.h"
#include "program_state.h"
#include "win/message_box.h"
#include "xrres_ids.h"
#include "zwbtrdll.h"

int DamagedRecordSkip::past(int status, const std::function<int()>& step) {
    // The count restarts with each call; after 1000 damaged records in a row the error status
    // itself is returned.
    for (int in_a_row = 0; status == zwbtrdll::status::kIoError && in_a_row < kMostInARow;
         ++in_a_row) {
        ++skipped_;
        if (!told_) {
            told_ = true;
            const std::string text = LanguageString(IDS_DAMAGED_PATIENT_RECORD, 255);
            if (!text.empty()) {
                ShowNotice(HWND(), 0, nullptr);
                MessageBox(HWND(), text.c_str(), MessageCaption,
                           MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
            }
        }
        status = step();
    }
    return status;
}
