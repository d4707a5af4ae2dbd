/*
 * Supplies the report's file drawing font and rescales any font by a factor.
 */
#include "StressDrawingStyle.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TDrawingStyle FileDrawingStyle(int pixels)
{
    TDrawingStyle style;
    style.Font = QFont(u"Liberation Sans"_s);
    style.Font.setPixelSize(pixels);
    style.Font.setHintingPreference(QFont::PreferNoHinting);
    return style;
}

QFont ScaledFont(const QFont &font, double factor, bool bold)
{
    QFont f = font;
    // pointSizeF is not positive for a pixel-sized font. The pixel branch then rounds and keeps at
    // least 1, so 12 px × 0.8 gives 10.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * factor);
    else
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
    f.setBold(bold);
    return f;
}
