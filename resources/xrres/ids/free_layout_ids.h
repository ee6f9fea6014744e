/* The free layouts: the message shown when a folder already holds layout 999. */
#pragma once

#define IDS_LAYOUT_NUMBERS_EXHAUSTED 31790
