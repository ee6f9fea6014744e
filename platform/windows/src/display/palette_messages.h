// The graphics layer's palette hooks, installed when the library loads.
#pragma once

namespace zw::win {

// Only the foreground window's DCs realise in the foreground; a realisation
// that changed the system palette sends WM_PALETTECHANGED (the realising
// window in wParam) to every top-level window of the thread.
void install_palette_messages();

} // namespace zw::win
