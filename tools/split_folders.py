#!/usr/bin/env python3
"""One-time move of the big source folders into subfolders by capability.

Run from the repository root on a clean tree: it `git mv`s every file of the
folders below into the subfolder of its capability (history follows the
names, which stay), rewrites the paths that name them (CMake source lists,
includes with a path, docs), gives each library a variable listing its
folders for its include directories, moves the bitmap toolkit to a
top-level `dibkit/`, and adds the folder maps to the docs. A file it does
not know stops it before anything moves: give it a folder in `M`.
Delete this script in the commit that applies it.
"""
import os, re, subprocess, sys

DEV_LAYOUT = 'PLACEHOLDER\n```\ninclude/                 what crosses deliverables (record layouts such as\n                         RadioInfo, packed-bitmap helpers, plug-in interfaces)\nxrstation/               the workstation program\n  shell/                 start-up, main window, link, patients (folders below)\n    common/              settings store, language, dates, numbers, file checks\n    drawing/             shared pens and fonts, frames, bitmaps, wait cursor\n    dialogs/             dialog and message-box helpers, About, password, help\n    startup/             start-up, command switches, practice configuration\n    main_window/         the main window, its commands, keys, layout, panels\n    link/                the suite\'s link window and its command grammar\n    records/             record-manager gate, patient store, aliases, names\n    card/                the patient card, its fields, cities and phrases\n    search/              patient search, namesakes, patient list and output\n    notes/ maintenance/ photos/ context/   notes, database maintenance,\n                         patient photos, the workstation context and tools\n  setup/                 the installer\'s configuration steps\n  acquisition/           the acquisition road, sensors and the image store\n  viewer/                the viewer library: the palette, display drawing\ndibkit/                  the packed-bitmap toolkit (viewer, retoucher, radfiles,\n                         acquisition)\nradfiles/ dentchart/     the image-file library and the dental chart library\n  radfiles/src/          codecs/ formats/ support/ library/ (by target)\nuikit32/                 the suite\'s control library "uikit32.dll"\n  src/                   bouton/ statique/ saisie/ combo/ tabs/ (one control\n                         class each), aspects/ skins/ drawing/ small_windows/\n                         design/ library/\nretoucher/               the image retouching library "retoucher.DLL" and\n                         retouchhost; src/ brushes/ selection/ windows/\n                         settings/ core/\ncamcapture/              the camera library "camcapture.DLL" and camhost;\n                         src/ memory_card/ usb/ dialog/ capture/ library/\nplugins/<name>/          one folder per device plug-in and host program;\n                         plugins/devkit/ the device server kit (docs/device-kit.md)\nplatform/                our layer in place of the operating system (below);\n                         windows/src/ and gdi/src/ by capability too\noutside/                 stand-ins for outside libraries and programs\n                         (the record manager "zwbtrdll.dll", the image codecs,\n                         the test sensor and its simulator, the scan library\n                         "zwscan.dll", the image program "image")\nresources/               resource scripts: dialogs, strings, lists, pictures\ntools/                   set-up, build, test and start scripts; build-time tools\n                         (rc), the record tool (btrtool), the command sender (zwsend)\ndemo/                    small programs that show the platform at work\ndocs/                    this page and one page per area\n```\n\nA library\'s subfolders are source lists of its one CMake target, not\nlibraries of their own: headers include each other by name, and the\ntarget\'s include folders (`XRSHELL_INCLUDE_DIRS`, `UIKIT32_SOURCE_DIRS`,\n`ZWWINDOWS_SOURCE_DIRS`, `ZWGDI_SOURCE_DIRS`, `RADFILES_SOURCE_DIRS`,\n`RETOUCHER_SOURCE_DIRS`, `CAMCAPTURE_SOURCE_DIRS`) list them all. A new\nfile goes into the folder of its capability; a helper that the others\nuse goes into the folder below them (`common/`, `drawing/`, `library/`).\n\nA folder listed in `ZW_SUBDIRS`\n## Building and testing'
SHELL_FOLDERS = 'The shell\'s files lie in folders by capability; `common/` and `drawing/` sit\nbelow the others and use none of them.\n\n| folder | what |\n|---|---|\n| `common/` | settings store, window placement, language and tooth numbering, dates, amounts, texts, file checks and versions, the data folder (most of it in `xrshell_common`) |\n| `drawing/` | the shared colours, pens, brushes and fonts, frames, plain drawing (`xrshell_drawing`), ".BMP" loading, the wait cursor, window helpers |\n| `dialogs/` | dialogs through the language library, message boxes, dialog dressing and items, the control library\'s calls, help, About, the access password |\n| `startup/` | start-up and the message loop, start-up configuration, command switches, practice configuration and constants, preferences, program libraries, the scan library, other practices\' windows |\n| `main_window/` | the main window, its commands and keys, layout and painting, the practice band, the caption clock, the backdrop, the patient panel and the status line, the options dialog, the patient commands |\n| `link/` | the suite\'s link: its command grammar, commands, patient selection, window and call log |\n| `records/` | the record-manager gate, the patient store and record, the alias index, name texts, record file access |\n| `card/` | the patient card: fields, codes, showing and saving, ages, deletion, the cities directory and combo, the phrase list |\n| `search/` | the patient search and its dialog, the namesake chooser, the patient list\'s entries, drawing, printing and export |\n| `notes/`, `maintenance/`, `photos/`, `context/` | the notes file and window with the notice popup; database maintenance and rebuild; patient photos; the workstation context, imaging classes and tool windows |\n\nThe tests stay in one folder, `tests/`, with the benchmarks in `bench/` and\nthe fuzz targets in `fuzz/`. The table below names each file by its name.\n'
PLATFORM_WINDOWS_FOLDERS = '## Source folders\n\n`src/` holds one folder per capability: `window_tree/` (the window record,\nhandles, tree, words, properties, texts, creation and destruction),\n`classes/` (window classes, atoms, procedures, system settings and metrics,\nthe module "USER32.DLL"), `messages/` (sending, posting, queues, hooks,\ntimers, waits, other processes\' windows), `input/` (the input queue,\nactivation, focus and caret, cursor, keyboard layouts, clipboard, test\ninput), `dialogs/` (templates, the modal loop, the dialog manager, message\nboxes, the test script\'s answers), `nonclient/` (frames, hit tests, the\nmove and size loop, menus, window scroll bars) and `display/` (display\nback-ends, surfaces, painting, regions, scrolling, positions and geometry).\n\n'
PLATFORM_GDI_FOLDERS = '## Source folders\n\n`src/` holds one folder per capability: `dc/` (device contexts, devices,\nclipping, mapping, objects, regions), `colour/` (colours, palettes, system\ncolours, raster operations, pixels), `drawing/` (lines, pens and brushes,\nshapes, rectangles, edges, frame controls, block transfers), `bitmaps/`\n(bitmaps, DIBs, BMP and PNG files, pictures, icons and resources) and\n`text/` (fonts, text and its layout, DrawText).\n\n'

import os, re, subprocess, sys

M = {
 "xrstation/shell": {
  "common": "amounts date_order packed_date text_utilities language_code tooth_numbering program_state settings_store window_placement file_checks file_version data_folder",
  "drawing": "plain_drawing frame_drawing shared_gdi bmp_loading wait_cursor window_helpers",
  "dialogs": "dialog_items dialog_utilities message_boxes resource_dialogs control_library_calls help_context help_hook about_box access_password",
  "startup": "startup startup_config command_switches practice_config practice_constants preferences program_library foreign_practice message_loop scan_library",
  "main_window": "main_window main_commands main_keys main_layout main_surface caption_clock backdrop status_line practice_band patient_panel options_dialog patient_commands",
  "link": "link_command link_grammar link_patient link_window call_log",
  "records": "record_manager_gate record_file_access record_file_spec patient_store patient_record alias_index patient_names",
  "card": "card_codes card_fields card_save card_show patient_card patient_age patient_delete city_combo city_directory phrase_list",
  "search": "patient_search patient_search_dialog namesake_chooser patient_list_drawing patient_list_entry patient_list_export patient_list_print",
  "notes": "notes_file notes_window notice_window",
  "maintenance": "database_maintenance file_rebuild rebuild_log",
  "photos": "patient_photos photo_chooser photo_import photo_records",
  "context": "workstation_context imaging_classes tool_windows tool_window_stub",
 },
 "uikit32/src": {
  "bouton": "bouton bouton_checks bouton_create bouton_exports bouton_paint bouton_paint_check bouton_paint_common bouton_paint_push bouton_paint_tab bouton_proc bouton_state",
  "statique": "statique statique_paint statique_proc caption_text caption_resources borrowed_background",
  "saisie": "saisie_window field_model currency_rules currency_exports euro_countries identity_numbers identity_exports qw_number user_locale_facts thread_scratch",
  "combo": "zwcombo_window list_colours",
  "tabs": "tab_links tab_pages",
  "aspects": "aspect_accessors aspect_colours aspect_line aspect_owner aspect_record aspects dlg_aspects global_aspects dialog_number",
  "skins": "skin_file skin_models practice_colours cab_color_text colour_spec copy_file",
  "drawing": "drawing drawing_exports bitmap_drawing dib_drawing dib_file bmp_file gradient_bands gradient_fill line_drawing round_frame dialog_background drag_images",
  "small_windows": "tooltips tooltip_text mini_keyboard mini_keyboard_text background_chooser chooser_link",
  "design": "control_info style_dialogs style_session field_style_dialogs",
  "library": "frame frame_helpers library_entry library_paths library_state global_lock lang_strings ui_language class_names control_procs control_sizes suite_windows",
 },
 "platform/windows/src": {
  "window_tree": "window_object window_table window_handles window_tree window_tree_api window_life window_create window_destroy window_words window_props window_text",
  "classes": "class_registry system_classes atoms procedures text_buffer system_settings screen_metrics color_hls user32_module",
  "messages": "messaging send_message dispatch message_queue thread_state hooks timers clock_bridge kernel_wait window_calls remote_windows",
  "input": "input_queue activation caret cursor cursor_state keyboard_layouts mouse_tracking test_support sound help_log clipboard",
  "dialogs": "def_dlg_proc dialog_create dialog_data dialog_items dialog_manager dialog_modal dialog_navigation dialog_script dialog_units dialogs message_box test_hooks",
  "nonclient": "nc_frame nc_input nc_layout move_size_loop menus menu_track scroll_bar_hooks def_window_proc",
  "display": "display display_backend surfaces painting region scrolling gdi_bridge palette_messages window_pos window_geometry_api geometry",
 },
 "platform/gdi/src": {
  "dc": "dc devices canvas clipping mapping objects window_dc region region_api",
  "colour": "color palette system_palette sys_colors rop pixels",
  "drawing": "lines stroke shapes raster_shapes rects edges frame_control draw_state blit blit_api pens_brushes",
  "bitmaps": "bitmap dib_draw dib_format dib_transfer bmp_reader bmp_writer png_writer pictures resources icons stock_images surface",
  "text": "text text_layout draw_text font_engine font_mapper truetype_font test_font symbol_font",
 },
 "radfiles/src": {
  "codecs": "byte_order byte_source lzw_codec packbits strip_reader strip_writer tiff_directory tiff_writer tiff_to_dib dib_tiff",
  "formats": "radio_file_frame radio_tiff radio_info_reader radio_readers still_tiff info_update archive_stub gif_reader pcx_reader image_ops tone_tables",
  "support": "record_blocks image_sources file_access global_block",
  "library": "library_entry radio_exports file_exports still_files info_update_file archive_files dib_writers old_formats outside_libraries frame_routines",
 },
 "retoucher/src": {
  "brushes": "brush_engine brush_mask brush_preview brush_sprite dab_kernels undo_list",
  "selection": "floating_selection selection_file selection_frame selection_lists selection_ops selection_render selection_rotation selection_store selection_tracking library_dialog library_placement",
  "windows": "canvas_window frame_geometry frame_window image_painting tool_panel contrast_dialog panel_helpers text_tool",
  "settings": "settings_file settings_lines tool_settings language",
  "core": "colour_model dib_lock dib_utils exports image_check later_parts retouch_run retouch_state",
 },
 "camcapture/src": {
  "memory_card": "card_access card_dialog card_image card_preparation card_rules card_support",
  "usb": "usb_backend usb_camera_calls usb_dialogs usb_overlay overlay_formats overlay_renderer pixel_convert",
  "dialog": "capture_dialog capture_menus geometry settings_panel camera_settings dialog_tint client_fill",
  "capture": "capture_format grabs live_state frame_memory frame_ops frozen_image image_transfer",
  "library": "exports library_state hardware_probe camera_dispatch system_files",
 },
}

def run(*a):
    subprocess.run(a, check=True)

only = set(sys.argv[1:])
if only:
    M = {k: v for k, v in M.items() if k in only}
moves = []   # (olddir, sub, filename)
unmapped = []
for old, groups in M.items():
    where = {s: g for g, stems in groups.items() for s in stems.split()}
    for name in sorted(os.listdir(old)):
        p = os.path.join(old, name)
        if not os.path.isfile(p) or name == "CMakeLists.txt":
            continue
        stem = name.split(".")[0]
        if stem in where:
            moves.append((old, where[stem], name))
        else:
            unmapped.append(p)
if unmapped:
    print("unmapped:", *unmapped, sep="\n  ")
    sys.exit(1)

dest = {}
for old, sub, name in moves:
    dest.setdefault(os.path.join(old, sub), []).append(os.path.join(old, name))
for d, srcs in dest.items():
    os.makedirs(d, exist_ok=True)
    run("git", "mv", *srcs, d + "/")

files = subprocess.run(["git", "ls-files"], capture_output=True, text=True, check=True).stdout.split()
text_ext = (".txt", ".cmake", ".cpp", ".h", ".c", ".md", ".py", ".sh", ".rc", ".inc")
by_old = {}
for old, sub, name in moves:
    by_old.setdefault(old, []).append((sub, name))

changed = 0
for f in files:
    if not f.endswith(text_ext) or not os.path.isfile(f):
        continue
    try:
        s = open(f, encoding="utf-8").read()
    except UnicodeDecodeError:
        continue
    orig = s
    fdir = os.path.dirname(f)
    for old, items in by_old.items():
        base = os.path.basename(old)
        parent = os.path.dirname(old)
        for sub, name in items:
            if name not in s:
                continue
            n = re.escape(name)
            # repository path anywhere
            s = re.sub(r"(?<![\w-])" + re.escape(old) + "/" + n + r"(?![\w])", old + "/" + sub + "/" + name, s)
            # ../src/name from a sibling folder (tests including sources)
            s = re.sub(r"(?<![\w-])\.\./" + re.escape(base) + "/" + n + r"(?![\w])", "../" + base + "/" + sub + "/" + name, s)
            if f.endswith("CMakeLists.txt") or f.endswith(".cmake"):
                if fdir == old:
                    s = re.sub(r"(?<![\w/.$-])" + n + r"(?![\w])", sub + "/" + name, s)
                    s = s.replace("${CMAKE_CURRENT_SOURCE_DIR}/" + name, "${CMAKE_CURRENT_SOURCE_DIR}/" + sub + "/" + name)
                elif fdir == parent:
                    s = re.sub(r"(?<![\w/.$-])" + re.escape(base) + "/" + n + r"(?![\w])", base + "/" + sub + "/" + name, s)
    if s != orig:
        open(f, "w", encoding="utf-8").write(s)
        changed += 1
print(f"moved {len(moves)} files, rewrote {changed} files")


# ---- include folders, the toolkit, docs ----


def subdirs(d, skip=()):
    return sorted(e for e in os.listdir(d) if os.path.isdir(os.path.join(d, e)) and e not in skip)

def read(p): return open(p, encoding="utf-8").read()
def write(p, s): open(p, "w", encoding="utf-8").write(s)

mods = {"camcapture": "CAMCAPTURE", "platform/gdi": "ZWGDI", "platform/windows": "ZWWINDOWS",
        "radfiles": "RADFILES", "retoucher": "RETOUCHER", "uikit32": "UIKIT32"}
for d, var in mods.items():
    p = d + "/CMakeLists.txt"; s = read(p)
    if var + "_SOURCE_DIRS" in s:
        continue
    s = re.sub(r"target_include_directories\([^\n]*",
               lambda m: re.sub(r"(?<=[ (])src(?=[ )])", "${%s_SOURCE_DIRS}" % var, m.group(0)), s)
    lines = s.split("\n"); i = 0
    while i < len(lines) and lines[i].startswith("#"): i += 1
    lines[i:i] = ["", "# The sources' folders, one per capability; their headers include each other by name.",
                  "set(%s_SOURCE_DIRS" % var] + ["  ${CMAKE_CURRENT_SOURCE_DIR}/src/%s" % x for x in subdirs(d + "/src")] + \
                 ["  ${CMAKE_CURRENT_SOURCE_DIR}/src)"]
    write(p, "\n".join(lines))

# the shell: one list of folders, visible to the viewer, acquisition and tests
p = "xrstation/CMakeLists.txt"; s = read(p)
if "XRSHELL_INCLUDE_DIRS" not in s:
    block = ("# The shell's folders, one per capability; their headers include each other by\n"
             "# name, and the viewer, the acquisition and the tests find them the same way.\n"
             "set(XRSHELL_INCLUDE_DIRS\n" +
             "".join("  ${CMAKE_CURRENT_SOURCE_DIR}/shell/%s\n" % x for x in subdirs("xrstation/shell", ("tests", "fuzz", "bench"))) + "  )\n")
    s = s.replace("# The workstation program and the libraries it is built from.\n",
                  "# The workstation program and the libraries it is built from.\n\n" + block + "\n", 1)
s = s.replace("add_subdirectory(viewer/dibkit)\n", "")
write(p, s)
p = "xrstation/shell/CMakeLists.txt"; s = read(p)
write(p, re.sub(r"(target_include_directories\([^\n]*)\$\{CMAKE_CURRENT_SOURCE_DIR\}\)", r"\1${XRSHELL_INCLUDE_DIRS})", s))
p = "xrstation/acquisition/CMakeLists.txt"; s = read(p)
write(p, s.replace("${CMAKE_SOURCE_DIR}/xrstation/shell)", "${XRSHELL_INCLUDE_DIRS})"))

# the toolkit beside the other libraries
if os.path.isdir("xrstation/viewer/dibkit"):
    subprocess.run(["git", "mv", "xrstation/viewer/dibkit", "dibkit"], check=True)
p = "CMakeLists.txt"; s = read(p)
if "  dibkit\n" not in s:
    write(p, s.replace("  uikit32\n  radfiles\n", "  uikit32\n  dibkit\n  radfiles\n", 1))
for p in ("docs/dibkit.md", "docs/viewer.md"):
    s = read(p)
    s = s.replace("xrstation/viewer/dibkit", "dibkit").replace("`viewer/dibkit`", "`dibkit`").replace("viewer/dibkit/", "dibkit/")
    write(p, s)

# docs pages taken whole from the prepared versions' new sections
def section(src, start, end_marker):
    s = read(src); i = s.index(start); j = s.index(end_marker, i); return s[i:j]
def replace_between(p, start, end_marker, text):
    s = read(p); i = s.index(start); j = s.index(end_marker, i); write(p, s[:i] + text + s[j:])

new_dev = DEV_LAYOUT
i = new_dev.index("```\ninclude/"); j = new_dev.index("## Building and testing")
k = read("docs/developing.md")
a = k.index("```\ninclude/"); b = k.index("A folder listed in `ZW_SUBDIRS`")
jj = new_dev.index("A folder listed in `ZW_SUBDIRS`")
if "XRSHELL_INCLUDE_DIRS" not in k:
    write("docs/developing.md", k[:a] + new_dev[i:jj] + k[b:])

def insert_text(p, text, before):
    s = read(p)
    if "## Source folders" in s: return
    i = s.index(before); write(p, s[:i] + text + s[i:])

def insert_from(p, src, start, end_marker, before):
    s = read(p)
    if start in s: return
    text = section(src, start, end_marker)
    i = s.index(before); write(p, s[:i] + text + s[i:])
insert_text("docs/platform-windows.md", PLATFORM_WINDOWS_FOLDERS, "## Headers")
insert_text("docs/platform-gdi.md", PLATFORM_GDI_FOLDERS, "## Headers")
s = read("docs/workstation-shell.md")
if "The shell's files lie in folders" not in s:
    t = SHELL_FOLDERS
    a = t.index("The shell's files lie in folders"); b = t.index("The table below names each file by its name.") + len("The table below names each file by its name.\n")
    i = s.index("## Layout") + len("## Layout\n\n")
    write("docs/workstation-shell.md", s[:i] + t[a:b] + "\n" + s[i:])
p = "docs/radfiles.md"; s = read(p)
s = s.replace("| `src/` (target `radfiles_core`, static) | the formats and codecs", "| `src/codecs/`, `src/formats/` (target `radfiles_core`, static) | the formats and codecs")
s = s.replace("| `src/` (target `radfiles_support`, static) |", "| `src/support/` (target `radfiles_support`, static) |")
s = s.replace("| `src/` (module only) |", "| `src/library/` (module only) |")
write(p, s)

# docs naming src/<file> of a split folder
pages = {"uikit32": "docs/uikit32.md", "platform/windows": "docs/platform-windows.md", "platform/gdi": "docs/platform-gdi.md",
         "radfiles": "docs/radfiles.md", "retoucher": "docs/retoucher.md", "camcapture": "docs/camcapture.md"}
for d, page in pages.items():
    s = read(page)
    for sub in subdirs(d + "/src"):
        for name in os.listdir(os.path.join(d, "src", sub)):
            s = re.sub(r"(?<![\w/])src/" + re.escape(name) + r"(?![\w])", "src/%s/%s" % (sub, name), s)
    write(page, s)
print("fixups done")
