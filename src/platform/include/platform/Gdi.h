#pragma once
// The whole graphics surface: types, bitmaps and icons, device contexts, regions, system colours,
// image lists, and the toolkit's classes for them.

#include "platform/Bitmap.h"
#include "platform/BitmapApi.h"
#include "platform/Brush.h"
#include "platform/ClientDc.h"
#include "platform/Dc.h"
#include "platform/DcApi.h"
#include "platform/GdiObject.h"
#include "platform/GdiTypes.h"
#include "platform/ImageList.h"
#include "platform/ImageListApi.h"
#include "platform/PaintDc.h"
#include "platform/RegionApi.h"
#include "platform/Rgn.h"
#include "platform/Size.h"
#include "platform/SysColor.h"
