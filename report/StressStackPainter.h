#pragma once

// The stack of the box just calculated, painted on any paint device: one layer on the pallet
// seen from above, to scale (every box outlined, the lengthwise rows, the turned boxes beside
// them and at their end in their own shades), the stack seen from the side (layers per pallet
// × pallets, the height, the bottom box coloured by the verdict with its load and capacity),
// and the figures beside them. Texts are translated when painted. The window's page, the text
// report and corvane-cli paint with it, from the plan alone.

#include "StressDrawingStyle.h"
#include "StressStackPlan.h"

#include <QRectF>
#include <QStringList>

class QPainter;

void PaintStack(QPainter &painter, const QRectF &area, const TStackPlan &plan,
                const TDrawingStyle &style = FileDrawingStyle());

// The figures the drawing shows beside the stack, "label: value", in the active language.
QStringList StackFigureLines(const TStackPlan &plan);

// The bottom box's load and capacity as the drawing labels it; empty without a verdict.
QString BottomBoxText(const TStackPlan &plan);
