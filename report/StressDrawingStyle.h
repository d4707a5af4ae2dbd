#pragma once

// The font and colours a drawing is painted with: the window passes its own (palette and
// font), files take the report's (Liberation Sans on white).

#include <QColor>
#include <QFont>

struct TDrawingStyle
{
    QFont Font;                    // the base font; titles and notes are scaled from it
    QColor Base = Qt::white;       // background
    QColor Text = QColor(0x1f, 0x29, 0x37);
    QColor Frame = QColor(0xa0, 0xa4, 0xa8); // the border around a drawing
};

// The style of drawings in files (report, picture): Liberation Sans of `pixels` em height,
// sized in pixels so that a drawing measures its text alike on every paint device (a page of
// the PDF report, a picture, an SVG file).
TDrawingStyle FileDrawingStyle(int pixels = 12);

// The font larger or smaller by `factor`, in points or pixels as it is given; bold or not.
QFont ScaledFont(const QFont &font, double factor, bool bold = false);
