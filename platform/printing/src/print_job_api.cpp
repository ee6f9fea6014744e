// StartDoc, StartPage, EndPage, EndDoc, AbortDoc, SetAbortProc and Escape on
// printer DCs.
#include "printer_device.h"
#include "win/errors.h"
#include "win/print_jobs.h"

namespace {

using zw::printing::PrinterDevice;

// The printer behind a printer DC; memory DCs made compatible with a
// printer share its device but carry no print job.
PrinterDevice* printer_of(HDC dc) {
    if (!dc || GetObjectType(HGDIOBJ(dc.value)) != OBJ_DC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* printer = dynamic_cast<PrinterDevice*>(zw::gdi::device_of_dc(dc));
    if (!printer) SetLastError(ERROR_INVALID_HANDLE);
    return printer;
}

} // namespace

int StartDocA(HDC dc, const DOCINFOA* info) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->start_doc(dc, info) : SP_ERROR;
}

int EndDoc(HDC dc) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->end_doc(dc) : SP_ERROR;
}

int StartPage(HDC dc) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->start_page(dc) : SP_ERROR;
}

int EndPage(HDC dc) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->end_page(dc) : SP_ERROR;
}

int AbortDoc(HDC dc) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->abort_doc(dc) : SP_ERROR;
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->set_abort_proc(dc, proc) : SP_ERROR;
}

int Escape(HDC dc, int escape, int input_size, LPCSTR input, LPVOID output) {
    PrinterDevice* p = printer_of(dc);
    return p ? p->escape(dc, escape, input_size, input, output) : 0;
}
