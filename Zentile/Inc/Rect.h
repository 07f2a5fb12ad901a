// A rectangle of four signed 32-bit coordinates: left, top, right, bottom.
#ifndef ZENTILE_RECT_H
#define ZENTILE_RECT_H

#include "WinTypes.h"

namespace Zent {

struct CRect {
  LONG left, top, right, bottom;
  CRect() : left(0), top(0), right(0), bottom(0) {}
};

}  // namespace Zent

#endif
