// The free layout window's modal dialogs (templates of the language
// library): a new template, the templates and patient layouts lists with
// their previews and deletes, a layout's comment, a template's name and
// texts, and the confirmations of a finished template and a tile deletion.
#pragma once

#include "win/types.h"
#include "win/window.h"

inline constexpr int kNewTemplateDialog = 1001;
inline constexpr int kTemplatesDialog = 1002;
inline constexpr int kPatientLayoutsDialog = 1003;
inline constexpr int kLayoutCommentDialog = 1005;
inline constexpr int kTemplateTextsDialog = 1015;
inline constexpr int kConfirmTemplateDialog = 1016;
inline constexpr int kConfirmDeleteTileDialog = 1017;

// Controls the procedures know.
inline constexpr int kNewTemplateName = 201, kNewTemplateCount = 202;
inline constexpr int kNewTemplateText1 = 203, kNewTemplateText2 = 204;
inline constexpr int kTemplatesList = 20, kTemplatesLoad = 21, kTemplatesDelete = 23;
inline constexpr int kTemplatesPreview = 24, kTemplatesTexts = 26, kTemplatesNew = 27;
inline constexpr int kPatientLayoutsList = 36, kPatientLayoutsLoad = 31, kPatientLayoutsDelete = 32;
inline constexpr int kPatientLayoutsHeaders[3] = {33, 34, 35};
inline constexpr int kCommentEdit = 50;
inline constexpr int kTextsName = 60, kTextsFirst = 61, kTextsSecond = 62;

// The dialog of the language library's template, owned by `owner`; its result.
INT_PTR RunFreeLayoutDialog(HWND owner, DLGPROC procedure, int templateId, LPARAM parameter);

INT_PTR CALLBACK NewTemplateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Parameter 0: patient mode (no delete, no texts); 1: edit mode (no new template).
INT_PTR CALLBACK TemplatesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PatientLayoutsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LayoutCommentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TemplateTextsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ConfirmTemplateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ConfirmDeleteTileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The templates dialog's preview of a record in a frame's client rectangle:
// the tile area's aspect fitted and centred, each tile at its stored place
// scaled to the current area, then to the preview.
void DrawTemplatePreview(HDC dc, const RECT& frame, const struct StatusLayoutRecord& record);
