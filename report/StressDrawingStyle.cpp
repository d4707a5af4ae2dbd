#include "StressDrawingStyle.h"

using namespace Qt::StringLiterals;

TDrawingStyle FileDrawingStyle(int pixels)
{
    TDrawingStyle style;
    style.Font = QFont(u"Liberation Sans"_s);
    style.Font.setPixelSize(pixels);
    style.Font.setHintingPreference(QFont::PreferNoHinting);
    return style;
}
