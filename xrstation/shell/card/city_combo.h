// The card's city combo box and its postal item: a pair typed on the card
// goes to the cities directory, and the combo's notifications fill one item
// from the other.
#pragma once

#include "win/types.h"
#include "win/window.h"

// Trims the city item's text and cuts the postal item's text ("TOWNS.DAT":
// 13 characters as typed; "VILLES.DAT": 5, trimmed), writing both back; a
// new pair with a city and a postal code (outside the Chinese interface, an
// empty masked code starts with a blank or '_') is added to the directory
// and to the combo, and selected.
void SaveCityFromCard(HWND card, int postal_item, int city_item);
// The combo's notification (high word of `notification_and_item`):
// a selection fills the postal item and the city; losing the focus saves
// the pair; while typing or on focus, the matching entry is looked for.
void FindCityByName(HWND card, WPARAM notification_and_item, HWND combo, int postal_item,
                    int city_item);
// The Delete key in the combo's open list: the selected pair leaves the
// directory and the list; a pair held by another workstation stays in both.
// 1 when deleted.
int DeleteSelectedCity(HWND combo);
// Owner-draw of a city combo entry: the postal code ("TOWNS.DAT": 13
// characters in the horizontal span of the card's postal item; otherwise 5,
// right-aligned), then the city left-aligned, in shared font 0 on the
// highlight or the control library's list background.
void DrawCityItem(const DRAWITEMSTRUCT* item, HWND card, int city_item, int postal_item);
