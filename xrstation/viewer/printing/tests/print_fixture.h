// A workstation started in the test process with the test printers of
// WIN.INI [devices] ("Laser" prints to PDF, "Recorder" records, "Failing"
// fails what it is told, "Bander" bands), all printing to C:\PRINTS.
#pragma once

#include <string>
#include <vector>

#include "printing_test_support.h"
#include "viewer_fixture.h"
#include "win/gdi.h"
#include "zw/printing.h"

namespace print_test {

class PrintTest : public viewer_test::ViewerTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// A printer DC at 300 dpi (portrait unless told), with a behaviour.
HDC printer_dc(const char* device, const zw::printing::testing::Behaviour& behaviour, int dpi = 300,
               short orientation = DMORIENT_PORTRAIT);
// Chooses the radiograph printer ("Imprimante" of "RVG") with stored
// settings at `dpi`.
void choose_rvg_printer(const char* device, int dpi = 300);

// The recorded transfers (SetDIBitsToDevice and StretchDIBits).
struct Transfer {
    RECT destination;
    int source_width, source_height, lines, bpp;
    long long answer;
};
std::vector<Transfer> transfers(const char* device);
// The recorded text runs, in order.
std::vector<std::string> texts(const char* device);

} // namespace print_test
