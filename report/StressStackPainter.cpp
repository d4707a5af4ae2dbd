/*
 * Paints a stack plan into one rectangle. PaintStack fills and frames the area, insets it by
 * fractions of the font height, and panelsOf splits the rest into a top-view, a side-view and a
 * figures panel. Each view painter first calls headed for its bold title and note, then draws to
 * scale in the space left below. The top view fits the pallet's length and breadth with one scale,
 * and the side view fits pallet length and stack height with one scale. verdictColours gives the
 * colours of the side view's bottom box and of the figures' headline, and StackFigureLines and
 * BottomBoxText supply texts the panels print.
 */
#include "StressStackPainter.h"

#include "StressLocalization.h"
#include "StressNumbers.h"
#include "StressValidation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor PalletFill(0xef, 0xe3, 0xc8);
const QColor PalletEdge(0x9c, 0x84, 0x60);
const QColor LengthwiseFill(0xec, 0xd4, 0xa8);
const QColor CrosswiseFill(0xd8, 0xb3, 0x7c);
const QColor EndFill(0xc2, 0x96, 0x58);
const QColor BoxEdge(0x6f, 0x52, 0x2c);
const QColor PassFill(0xa5, 0xd6, 0xa7);
const QColor PassInk(0x1b, 0x5e, 0x20);
const QColor FailFill(0xef, 0x9a, 0x9a);
const QColor FailInk(0xb7, 0x1c, 0x1c);
const QColor NeutralFill(0xcf, 0xd8, 0xdc);
const QColor NeutralInk(0x45, 0x5a, 0x64);
const QColor NoteColour(0x5f, 0x66, 0x6e);
const QColor DimensionColour(0x50, 0x55, 0x5c);

// A program text in the active language with its arguments put in.
QString filled(const QString &source, const QStringList &args = {})
{
    // The source is translated first and the arguments are put in afterwards, one per arg call in
    // order. Each call replaces the lowest-numbered marker still left, so a translation may place
    // %2 before %1 and still get the right values.
    QString text = Translate(source);
    for (const QString &arg : args)
        text = text.arg(arg);
    return text;
}

QString lengthText(double mm)
{
    // Every length shown goes through RoundToStep with step 0.1 before NumberText formats it, so
    // the drawing and the figures print the same digits.
    return NumberText(RoundToStep(mm, 0.1));
}

// Colours of the bottom box: held, failed, or not judged (no verdict or no force).
struct TVerdictColours
{
    QColor Fill, Ink;
};
TVerdictColours verdictColours(const TStackPlan &plan)
{
    // Neutral when there is no verdict, or when the verdict says the force does not apply; Pass is
    // read only after both checks pass.
    if (!plan.Verdict || !plan.Verdict->ForceApplies)
        return {NeutralFill, NeutralInk};
    return plan.Verdict->Pass ? TVerdictColours{PassFill, PassInk} : TVerdictColours{FailFill, FailInk};
}

QColor blockFill(TPatternBlock block)
{
    // Lengthwise and any other block value share the default shade.
    switch (block) {
    case TPatternBlock::Crosswise:
        return CrosswiseFill;
    case TPatternBlock::End:
        return EndFill;
    default:
        return LengthwiseFill;
    }
}

// Draws wrapped text from the top of `box`; returns the height it took.
double drawWrapped(QPainter &p, const QRectF &box, const QString &text, int alignment)
{
    // boundingRect is given the same box and flags as drawText, so the measured height matches
    // what is drawn. The result is capped at the box height, so a caller that advances by it never
    // moves past the box, even when the text needs more room.
    const QRectF used = p.boundingRect(box, alignment | Qt::TextWordWrap, text);
    p.drawText(box, alignment | Qt::TextWordWrap, text);
    return std::min(used.height(), box.height());
}

struct TPanels
{
    QRectF Top, Side, Figures;
};

// Three columns where the area is wide; otherwise the two views above the figures.
TPanels panelsOf(const QRectF &inner, double gap)
{
    TPanels panels;
    // Wide areas, at least 1.45 times as wide as tall (e.g. 1450 × 1000), get three full-height
    // columns. The width less two gaps is shared 42 % and 27 %, and the figures take the
    // remainder, about 31 %.
    if (inner.width() >= 1.45 * inner.height()) {
        const double w = inner.width() - 2 * gap;
        panels.Top = QRectF(inner.left(), inner.top(), w * 0.42, inner.height());
        panels.Side = QRectF(panels.Top.right() + gap, inner.top(), w * 0.27, inner.height());
        // The figures' width is taken from inner.right(), so the three columns end exactly at the
        // inner edge.
        panels.Figures = QRectF(panels.Side.right() + gap, inner.top(), inner.right() - panels.Side.right() - gap,
                                inner.height());
    } else {
        // Narrow areas: top and side views share the upper 64 % of the height, split 58 % to the
        // rest of the width, and the figures span the full width below them.
        const double h = inner.height() - gap;
        const double w = inner.width() - gap;
        panels.Top = QRectF(inner.left(), inner.top(), w * 0.58, h * 0.64);
        panels.Side = QRectF(panels.Top.right() + gap, inner.top(), inner.right() - panels.Top.right() - gap, h * 0.64);
        panels.Figures = QRectF(inner.left(), panels.Top.bottom() + gap, inner.width(), inner.bottom() - panels.Top.bottom() - gap);
    }
    return panels;
}

// A title in bold and a note below it; returns the space left under them.
QRectF headed(QPainter &p, const QRectF &panel, const TDrawingStyle &style, const QString &title, const QString &note)
{
    const QFont titleFont = ScaledFont(style.Font, 1.05, true);
    const QFont noteFont = ScaledFont(style.Font, 0.92);
    p.setFont(titleFont);
    p.setPen(style.Text);
    const QFontMetricsF tm(titleFont), nm(noteFont);
    // The title is elided to the panel width, so it always stays on one line.
    p.drawText(QRectF(panel.left(), panel.top(), panel.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(title, Qt::ElideRight, panel.width()));
    p.setFont(noteFont);
    p.setPen(NoteColour);
    const double noteHeight =
        drawWrapped(p, QRectF(panel.left(), panel.top() + tm.height() + 2, panel.width(), nm.height() * 2), note, Qt::AlignLeft);
    // Space consumed: the title line, a 2-pixel gap, the note's real height and half a note line
    // of spacing.
    const double used = tm.height() + 2 + noteHeight + nm.height() * 0.5;
    return panel.adjusted(0, used, 0, 0);
}

// A dimension line with end ticks and its text: along x when `across` is false (text below),
// along y otherwise (text to the left, reading upwards).
void dimension(QPainter &p, const QPointF &from, const QPointF &to, const QString &text, const QFont &font, bool across)
{
    // save/restore keeps the pen, the font and the translate/rotate used for vertical text from
    // leaking to the caller.
    p.save();
    p.setPen(QPen(DimensionColour, 0));
    p.drawLine(from, to);
    const double tick = 4;
    // End ticks are perpendicular to the line, 4 pixels to each side.
    if (!across) {
        p.drawLine(from + QPointF(0, -tick), from + QPointF(0, tick));
        p.drawLine(to + QPointF(0, -tick), to + QPointF(0, tick));
    } else {
        p.drawLine(from + QPointF(-tick, 0), from + QPointF(tick, 0));
        p.drawLine(to + QPointF(-tick, 0), to + QPointF(tick, 0));
    }
    p.setFont(font);
    const QFontMetricsF fm(font);
    if (!across) {
        // The horizontal label spans from.x to to.x, just under the ticks, and is centred on the
        // line.
        p.drawText(QRectF(from.x(), from.y() + tick, to.x() - from.x(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
    } else {
        const double length = std::abs(to.y() - from.y());
        // The origin moves left of the line by the tick and one text height, at the line's
        // midpoint. After rotating by −90 degrees, x runs upwards, so a text box centred on 0
        // reads bottom to top. Its width is the larger of the line length and the text advance, so
        // a long label is not cut to the line's length.
        p.translate(from.x() - tick - fm.height(), (from.y() + to.y()) / 2);
        p.rotate(-90);
        p.drawText(QRectF(-std::max(length, fm.horizontalAdvance(text)) / 2, 0, std::max(length, fm.horizontalAdvance(text)),
                          fm.height()),
                   Qt::AlignCenter, text);
    }
    p.restore();
}

// One layer from above: the pallet to scale, each box outlined in the shade of its block.
void paintTopView(QPainter &p, const QRectF &panel, const TStackPlan &plan, const TDrawingStyle &style)
{
    const TLayerPattern &layer = plan.Layer;
    const QRectF room = headed(p, panel, style, filled(u"Слой на поддоне (вид сверху)"_s),
                               filled(u"Ящиков в слое: %1; занято %2 % площади поддона"_s,
                                      {QString::number(layer.Boxes), NumberText(RoundToStep(layer.AreaShare() * 100, 0.1))}));
    const QFont small = ScaledFont(style.Font, 0.9);
    const QFontMetricsF sm(small);

    // the legend of the blocks under the drawing
    struct TLegend
    {
        TPatternBlock Block;
        QString Text;
    };
    QList<TLegend> legend;
    // A block gets a legend line only when its count product is positive, so unused blocks are not
    // listed.
    if (layer.Rows * layer.RowBoxes > 0)
        legend.append({TPatternBlock::Lengthwise,
                       filled(u"Вдоль поддона — рядов: %1, в ряду: %2"_s, {QString::number(layer.Rows), QString::number(layer.RowBoxes)})});
    if (layer.CrossRows * layer.CrossRowBoxes > 0)
        legend.append({TPatternBlock::Crosswise, filled(u"Повёрнутые рядом — рядов: %1, в ряду: %2"_s,
                                                        {QString::number(layer.CrossRows), QString::number(layer.CrossRowBoxes)})});
    if (layer.EndColumns * layer.EndColumnBoxes > 0)
        legend.append({TPatternBlock::End, filled(u"Повёрнутые в торце — столбцов: %1, в столбце: %2"_s,
                                                  {QString::number(layer.EndColumns), QString::number(layer.EndColumnBoxes)})});
    // Each legend row takes 1.25 text lines. The drawing gives up the legend plus one line and 14
    // pixels at the bottom for the length dimension. On the left it gives up one line and 10
    // pixels for the vertical breadth dimension.
    const double legendHeight = legend.size() * sm.height() * 1.25;
    const QRectF drawing = room.adjusted(sm.height() + 10, 0, -4, -(legendHeight + sm.height() + 14));
    // With a non-positive pallet size or less than 8 pixels of room, only the heading is drawn.
    // The negated comparisons also reject NaN.
    if (!(layer.PalletL > 0) || !(layer.PalletB > 0) || drawing.width() < 8 || drawing.height() < 8)
        return;

    // One scale for both axes keeps the pallet to scale. For example, a 1200 × 800 pallet in 600 ×
    // 300 of room gives min(0.5, 0.375) = 0.375. That makes a 450 × 300 pallet, centred across and
    // flush with the top.
    const double scale = std::min(drawing.width() / layer.PalletL, drawing.height() / layer.PalletB);
    const QSizeF size(layer.PalletL * scale, layer.PalletB * scale);
    const QRectF pallet(QPointF(drawing.left() + (drawing.width() - size.width()) / 2, drawing.top()), size);
    p.save();
    // Antialiasing is off for the pallet, the box fills and their cosmetic outlines, until the
    // restore below.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(pallet, PalletFill);
    p.setPen(QPen(PalletEdge, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(pallet);

    // The front edge (y = 0) is the lower edge, the side the stack is seen from.
    for (const TBoxPlacement &box : layer.Placements) {
        // Y is counted from the front edge, so it is flipped: the rectangle's top is the pallet
        // bottom minus (Y + SizeY) scaled.
        const QRectF r(pallet.left() + box.X * scale, pallet.bottom() - (box.Y + box.SizeY) * scale, box.SizeX * scale,
                       box.SizeY * scale);
        p.fillRect(r, blockFill(box.Block));
        // Boxes under 4 pixels in either direction are only filled, so an outline does not cover
        // them.
        if (r.width() >= 4 && r.height() >= 4) {
            p.setPen(QPen(BoxEdge, 0));
            p.drawRect(r);
        }
    }
    p.restore();
    // With no placements, the pallet carries a note instead. The branch chooses one text when
    // Boxes is positive and another when it is zero.
    if (layer.Placements.isEmpty()) {
        p.setFont(small);
        p.setPen(NoteColour);
        p.drawText(pallet.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap,
                   layer.Boxes > 0 ? filled(u"Ящиков слишком много, чтобы показать каждый."_s)
                                   : filled(u"Ящик не помещается на поддоне."_s));
    }

    const QString unit = u' ' + Translate(u"мм"_s);
    // The length dimension runs 6 pixels under the pallet. The breadth dimension runs 6 pixels
    // left of it, from the bottom corner up to the top.
    dimension(p, QPointF(pallet.left(), pallet.bottom() + 6), QPointF(pallet.right(), pallet.bottom() + 6),
              lengthText(layer.PalletL) + unit, small, false);
    dimension(p, QPointF(pallet.left() - 6, pallet.bottom()), QPointF(pallet.left() - 6, pallet.top()),
              lengthText(layer.PalletB) + unit, small, true);

    // The legend follows the pallet's bottom, not the room's bottom, so it moves up when the
    // pallet is limited by width and is shorter than the room.
    double y = pallet.bottom() + sm.height() + 14;
    p.setFont(small);
    for (const TLegend &item : legend) {
        const QRectF swatch(room.left(), y + sm.height() * 0.2, sm.height() * 0.8, sm.height() * 0.6);
        p.fillRect(swatch, blockFill(item.Block));
        p.setPen(QPen(BoxEdge, 0));
        p.drawRect(swatch);
        p.setPen(style.Text);
        const QRectF text(swatch.right() + 6, y, room.right() - swatch.right() - 6, sm.height());
        // Legend texts are elided to the width right of the swatch.
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(item.Text, Qt::ElideRight, text.width()));
        y += sm.height() * 1.25;
    }
}

// The stack from its front: pallets, layers of the front row of boxes, the bottom box in the
// verdict's colour with its load and capacity under the drawing, and the height.
void paintSideView(QPainter &p, const QRectF &panel, const TStackPlan &plan, const TDrawingStyle &style)
{
    const TStackFigures &stack = plan.Stack;
    const QRectF room = headed(p, panel, style, filled(u"Штабель (вид сбоку)"_s),
                               filled(u"Слоёв: %1 × поддонов: %2; высота %3 мм"_s,
                                      {QString::number(stack.LayersPerPallet), QString::number(stack.Pallets),
                                       lengthText(plan.StackHeightMm)}));
    const QFont small = ScaledFont(style.Font, 0.9);
    const QFontMetricsF sm(small);
    const TVerdictColours colours = verdictColours(plan);

    // the bottom box's load and capacity under the drawing
    const QString boxText = BottomBoxText(plan);
    p.setFont(small);
    // Up to 3.2 small-font lines are offered to measure the wrapped bottom-box text. The drawing
    // then gives up that measured height plus 0.8 line at the bottom, and one line plus 14 pixels
    // at the right for the height dimension.
    const QRectF textRoom(room.left(), room.bottom() - sm.height() * 3.2, room.width(), sm.height() * 3.2);
    const double textHeight = boxText.isEmpty() ? 0 : p.boundingRect(textRoom, Qt::AlignLeft | Qt::TextWordWrap, boxText).height();
    const QRectF drawing = room.adjusted(4, 0, -(sm.height() + 14), -(textHeight + sm.height() * 0.8));
    const double length = plan.Layer.PalletL;
    // Negative counts count as zero. Zero pallets stop the drawing below, while zero layers leave
    // bare decks.
    const int pallets = std::max(0, stack.Pallets);
    const int layers = std::max(0, stack.LayersPerPallet);
    if (!(length > 0) || !(plan.StackHeightMm > 0) || pallets == 0 || drawing.width() < 8 || drawing.height() < 16)
        return;

    // Pallet decks are drawn, not measured: their height is not an input.
    const double deck = std::clamp(drawing.height() * 0.035, 3.0, 12.0);
    // The decks are taken off the height before scaling, so the load fits. For example, 400 pixels
    // of room gives decks of 12 (14 clamped). With 2 pallets that leaves 376 pixels, and a 2000 mm
    // stack scales at 0.188 px/mm unless the length is tighter.
    const double scale = std::min(drawing.width() / length, (drawing.height() - pallets * deck) / plan.StackHeightMm);
    // The scale is not positive when the decks eat the whole height; the negation also catches
    // NaN.
    if (!(scale > 0))
        return;
    const double layerHeight = plan.BoxHeightMm * scale;
    const double width = length * scale;
    const double left = drawing.left() + (drawing.width() - width) / 2;
    const QList<TBoxPlacement> front = plan.Layer.FrontRow();
    // Separate box outlines are drawn only when one layer is at least 4 pixels tall.
    const bool boxLines = layerHeight >= 4;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    double bottom = drawing.bottom();
    QRectF bottomBox;
    // Pallets are built upwards from the drawing's bottom. Each pass draws a deck, then its
    // layers, and moves bottom to the top of that load.
    for (int k = 0; k < pallets; ++k) {
        // the deck: a board on three feet
        const QRectF board(left, bottom - deck, width, deck * 0.4);
        p.fillRect(board, PalletFill);
        // Three feet at the left, the middle and the right: at scales the width left over beside
        // the foot. Each foot is a tenth of the width, but at least 2 pixels.
        for (const double at : {0.0, 0.5, 1.0}) {
            const double foot = std::max(2.0, width * 0.1);
            p.fillRect(QRectF(left + (width - foot) * at, bottom - deck * 0.6, foot, deck * 0.6), PalletFill);
            p.setPen(QPen(PalletEdge, 0));
            p.drawRect(QRectF(left + (width - foot) * at, bottom - deck * 0.6, foot, deck * 0.6));
        }
        p.setPen(QPen(PalletEdge, 0));
        p.drawRect(board);
        bottom -= deck;
        const double loadTop = bottom - layers * layerHeight;
        // With thin layers or an empty front row, the load is one block. The first pallet still
        // marks a bottom box at least 2 pixels tall, as wide as the first front box, or as the
        // whole width when there is none.
        if (!boxLines || front.isEmpty()) {
            // layers too thin to tell apart: the load as one block
            const QRectF load(left, loadTop, width, bottom - loadTop);
            p.fillRect(load, LengthwiseFill);
            p.setPen(QPen(BoxEdge, 0));
            p.drawRect(load);
            if (k == 0)
                bottomBox = QRectF(left, bottom - std::max(layerHeight, 2.0), front.isEmpty() ? width : front.first().SizeX * scale,
                                   std::max(layerHeight, 2.0));
        } else {
            // Every layer repeats the front row's boxes at their own X positions, in their block
            // shades.
            for (int j = 0; j < layers; ++j) {
                const double top = bottom - (j + 1) * layerHeight;
                for (const TBoxPlacement &box : front) {
                    const QRectF r(left + box.X * scale, top, box.SizeX * scale, layerHeight);
                    p.fillRect(r, blockFill(box.Block));
                    p.setPen(QPen(BoxEdge, 0));
                    p.drawRect(r);
                }
            }
            // Only the first, lowest pallet (k == 0) sets the bottom box: the first front-row box
            // of its lowest layer. front is non-empty in this branch.
            if (k == 0)
                bottomBox = QRectF(left + front.first().X * scale, bottom - layerHeight, front.first().SizeX * scale, layerHeight);
        }
        bottom = loadTop;
    }
    // the bottom box of the bottom pallet carries the stack
    p.fillRect(bottomBox, colours.Fill);
    p.setPen(QPen(colours.Ink, 2));
    p.drawRect(bottomBox.adjusted(1, 1, -1, -1));
    p.restore();

    const QString unit = u' ' + Translate(u"мм"_s);
    // After the loop, bottom holds the top of the highest load. The height dimension runs from the
    // top of the lowest deck up to it, a line plus 10 pixels right of the stack.
    const double topOfLoad = bottom;
    const double bottomOfLoad = drawing.bottom() - deck;
    dimension(p, QPointF(left + width + sm.height() + 10, bottomOfLoad), QPointF(left + width + sm.height() + 10, topOfLoad),
              lengthText(plan.StackHeightMm) + unit, small, true);

    if (!boxText.isEmpty()) {
        const QRectF text(room.left(), drawing.bottom() + sm.height() * 0.8, room.width(), textHeight);
        p.save();
        p.setPen(QPen(colours.Ink, 0));
        // A leader line runs from the middle of the bottom box's lower edge down to just above the
        // label text.
        const QPointF anchor(bottomBox.center().x(), bottomBox.bottom());
        p.drawLine(anchor, QPointF(anchor.x(), text.top() - 2));
        p.setFont(ScaledFont(small, 1.0, true));
        p.drawText(text, Qt::AlignLeft | Qt::TextWordWrap, boxText);
        p.restore();
    }
}

// The figures beside the drawing, with the verdict's headline above them.
void paintFigures(QPainter &p, const QRectF &panel, const TStackPlan &plan, const TDrawingStyle &style)
{
    // The alignments carry AlignAbsolute, so left and right are physical sides. In right-to-left
    // languages the labels sit on the right and the values on the left.
    const bool rtl = p.layoutDirection() == Qt::RightToLeft;
    double top = panel.top();
    if (plan.Verdict) {
        const QFont bold = ScaledFont(style.Font, 1.0, true);
        p.setFont(bold);
        p.setPen(verdictColours(plan).Ink);
        // The headline may take up to a third of the panel's height, followed by half a bold line
        // of space.
        top += drawWrapped(p, QRectF(panel.left(), top, panel.width(), panel.height() / 3), VerdictHeadline(*plan.Verdict),
                           (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute)
               + QFontMetricsF(bold).height() * 0.5;
    }
    // The loop below shrinks the type by 0.9 while rows of 1.35 line heights overflow, at most six
    // times. The smallest is 0.9⁶ ≈ 0.53 of the style's size.
    QFont font = style.Font;
    const QStringList lines = StackFigureLines(plan);
    // smaller type where the panel is short
    for (int i = 0; i < 6 && QFontMetricsF(font).height() * 1.35 * lines.size() > panel.bottom() - top; ++i)
        font = ScaledFont(font, 0.9);
    const QFont valueFont = ScaledFont(font, 1.0, true);
    const QFontMetricsF fm(font), vm(valueFont);
    const double row = fm.height() * 1.35;
    const int start = int(rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    const int end = int(rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
    for (const QString &line : lines) {
        // The first row that would pass the panel's bottom by more than a pixel stops the list;
        // the later lines are not drawn.
        if (top + row > panel.bottom() + 1)
            break;
        // The line is split at the last ": ", the separator StackFigureLines joins with, so a
        // label that contains ": " itself stays whole.
        const qsizetype colon = line.lastIndexOf(u": "_s);
        const QString label = line.left(colon), value = line.mid(colon + 2);
        const double valueWidth = vm.horizontalAdvance(value);
        const QRectF box(panel.left(), top, panel.width(), row);
        // A light rule one pixel above each row's bottom separates the rows.
        p.setPen(QPen(QColor(0xe4, 0xe7, 0xeb), 0));
        p.drawLine(box.bottomLeft() - QPointF(0, 1), box.bottomRight() - QPointF(0, 1));
        p.setFont(font);
        p.setPen(NoteColour);
        // The label is elided to leave the bold value's width plus 12 pixels.
        p.drawText(box, start | Qt::AlignVCenter, fm.elidedText(label, Qt::ElideRight, std::max(0.0, box.width() - valueWidth - 12)));
        p.setFont(valueFont);
        p.setPen(style.Text);
        p.drawText(box, end | Qt::AlignVCenter, value);
        top += row;
    }
}

} // namespace

QStringList StackFigureLines(const TStackPlan &plan)
{
    const auto line = [](const QString &label, const QString &value) { return Translate(label) + u": "_s + value; };
    return {
        line(u"Ящиков в слое"_s, QString::number(plan.Layer.Boxes)),
        line(u"Занято площади поддона, %"_s, NumberText(RoundToStep(plan.Layer.AreaShare() * 100, 0.1))),
        line(u"Слоёв на поддоне"_s, QString::number(plan.Stack.LayersPerPallet)),
        line(u"Ящиков на поддоне"_s, QString::number(plan.Stack.BoxesPerPallet)),
        line(u"Поддонов в штабеле"_s, QString::number(plan.Stack.Pallets)),
        line(u"Ящиков в штабеле"_s, QString::number(plan.Stack.BoxesInStack)),
        line(u"Высота штабеля без поддонов, мм"_s, lengthText(plan.StackHeightMm)),
        line(u"Масса ящика брутто, кг"_s, NumberText(RoundToStep(plan.GrossBoxMassKg, 0.01))),
        line(u"Масса поддона с грузом, кг"_s, NumberText(RoundToStep(plan.PalletLoadKg, 0.1))),
    };
}

// Returns empty without a verdict and a fixed translated note when the force does not apply.
// Otherwise it gives load and capacity to 0.1 N, with separate wording when the verdict comes from
// a series.
QString BottomBoxText(const TStackPlan &plan)
{
    if (!plan.Verdict)
        return QString();
    const TVerdict &v = *plan.Verdict;
    if (!v.ForceApplies)
        return filled(u"Нижний ящик: нагрузку штабеля несёт продукция"_s);
    return filled(v.Series ? u"Нижний ящик (квантили серии): нагрузка %1 Н, несущая способность %2 Н"_s
                           : u"Нижний ящик: нагрузка %1 Н, несущая способность %2 Н"_s,
                  {StepText(v.RequiredN, 0.1), StepText(v.CapacityN, 0.1)});
}

void PaintStack(QPainter &painter, const QRectF &area, const TStackPlan &plan, const TDrawingStyle &style)
{
    painter.save();
    painter.fillRect(area, style.Base);
    painter.setPen(QPen(style.Frame, 0));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn one pixel in from the right and bottom, so its cosmetic pen stays inside
    // area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // Margins and gaps follow the font height: 0.8 of it at the sides, 0.6 above and below, and
    // 1.4 between panels.
    const double unit = QFontMetricsF(style.Font).height();
    const QRectF inner = area.adjusted(unit * 0.8, unit * 0.6, -unit * 0.8, -unit * 0.6);
    const TPanels panels = panelsOf(inner, unit * 1.4);
    paintTopView(painter, panels.Top, plan, style);
    paintSideView(painter, panels.Side, plan, style);
    paintFigures(painter, panels.Figures, plan, style);
    painter.restore();
}
