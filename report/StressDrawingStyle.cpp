#include "StressDrawingStyle.h"

using namespace Qt::StringLiterals;

TDrawingStyle FileDrawingStyle(double points)
{
    TDrawingStyle style;
    style.Font = QFont(u"Liberation Sans"_s);
    style.Font.setPointSizeF(points);
    return style;
}
