// The records of the tooth index shown in list and combo boxes, in caption
// items above image windows, as counts over the mouth chart and in the
// per-tooth image windows that open over the chart.
#pragma once

#include "win/types.h"

// A tooth's record list and its count as the tooth index keeps them; a
// quadrant outside 0-3 or a tooth outside 0-7 names the list without tooth.
struct ToothRecordList {
    HGLOBAL list;
    int count;
};
ToothRecordList ToothXrayList(int quadrant, int tooth);
ToothRecordList ToothStillList(int quadrant, int tooth);

// Fills the list (or a standard combo box, told by its class name) with
// one item per radiograph, by date (newest first) or by number; the items
// carry no text and hold a RadioRef block. The position of the current
// record, else the selection the list had before.
int FillRadioList(HWND list, int byNumber, int markedOnly, int selectedToothOnly,
                  int withPanoramic);
// The same over the video stills, redrawing off while filling; the
// position of the current still, 0 when it is not listed.
int FillImageList(HWND list, int byNumber, int markedOnly, int selectedToothOnly);
// The position of the item holding that reference, else 0.
int FindListItemRef(HWND window, HGLOBAL list, int index);
// Fills the tooth browser's lists 113 and 117 by date; the position selected,
// 0 without browser.
int RefreshToothBrowserLists();
// Delete mark 0 on every radiograph (0) or video still (1).
void ClearAllArchiveMarks(int video);

// Caption texts of a record (with a list) or of the selected tooth alone:
// tooth (3 bytes and a zero, 8), date (local order, 13), texts (with a
// panoramic record's exposure text, 160), name (10); each may be null.
void GetRadioCaptionTexts(HGLOBAL list, int index, LPSTR tooth, LPSTR date, LPSTR texts,
                          LPSTR name);
void ShowRadioCaption(HWND window, HGLOBAL list, int index);
void ShowRadioCaptionIn(HWND window, HGLOBAL list, int index, int toothItem, int dateItem,
                        int textsItem, int nameItem);

// The open radiograph window of the tooth (quadrants 4-7 taken as 0-3), or
// the one without tooth for values out of range.
HWND GetToothXrayWindow(int quadrant, int tooth);
// Closes every tooth radiograph and video window.
void CloseToothImageWindows();
// The counts of stored images over each tooth of the chart (radiography mode).
void DrawToothImageCounts(HDC dc);
