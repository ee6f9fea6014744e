// Everything of the packed-bitmap toolkit.
#pragma once

#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/image_view.h"
#include "dibkit/index_map.h"
#include "dibkit/palette_tables.h"
#include "dibkit/pixel_ops.h"
#include "dibkit/resample.h"
