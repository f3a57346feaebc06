#pragma once
#include <QRect>
#include <cmath>

namespace tarrow {

// 15 twips to a pixel at the 96 dpi logical resolution; halves go to the even neighbour.
inline int twips(double t) { return int(std::nearbyint(t / 15.0)); }
inline QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace tarrow
