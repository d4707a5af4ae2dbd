// Draws the Corvane artwork: banner strip, splash picture, the four companion icons and the
// program icon (a PNG, and an SVG drawn from the same painting where Qt Svg is built in).
// Usage: corvane_artwork <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#ifdef CORVANE_ARTWORK_SVG
#include "SvgIcon.h"
#endif

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The palette shared by every picture below, so a change here alters the banner, the splash and
// all the icons together.
const QColor Kraft(0xc9, 0x9a, 0x5e);
const QColor KraftDark(0x95, 0x6a, 0x38);
const QColor KraftLight(0xe0, 0xbc, 0x86);
const QColor Night(0x16, 0x22, 0x2e);
const QColor Slate(0x25, 0x3d, 0x4f);
const QColor Load(0xe8, 0x5d, 0x3a);   // the stack load arrow
const QColor Curve(0x7f, 0xd1, 0xae);  // the strength curve
const QColor Wood(0x8a, 0x5a, 0x2b);

// The night-blue ground with a soft glow at the lower left, filling `shape` (whose bounds are
// the ground's).
void Background(QPainter &p, const QPainterPath &shape)
{
    // fillPath paints only inside the shape, so the corners of the icon's rounded tile stay
    // transparent even though the gradient spans the whole bounding box.
    const QRectF r = shape.boundingRect();
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, Night);
    g.setColorAt(1, Slate);
    p.fillPath(shape, g);
    // The glow is centred on the bottom edge at 20% of the width, with a radius of half the width.
    // On the 921-px strip that puts the centre at x ≈ 184 with a radius ≈ 460, fading from alpha
    // 28 to 0.
    QRadialGradient glow(QPointF(r.left() + r.width() * 0.2, r.bottom()), r.width() * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 28));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, glow);
}

// Wraps the rectangle in a path, so the banner and the splash share one ground routine with the
// icon tile.
void Background(QPainter &p, const QRectF &r)
{
    QPainterPath shape;
    shape.addRect(r);
    Background(p, shape);
}

// A box in a flat two-point view: front, side and top faces, with a tape line on top.
void Box(QPainter &p, QPointF base, qreal w, qreal d, qreal h)
{
    // base is the front bottom-left corner; y grows downward, so the height and depth offsets are
    // negative. A depth of 26 gives dd = (16.12, −9.88).
    const QPointF dx(w, 0), dd(d * 0.62, -d * 0.38), dh(0, -h);
    // a and b are the front bottom corners and c the back-right bottom; e and f are the front top,
    // g the back-right top and k the back-left top. Only these seven corners are ever visible.
    const QPointF a = base, b = base + dx, c = b + dd, e = a + dh, f = b + dh, g = c + dh, k = a + dd + dh;
    // The outline scales with the box but never goes below 0.8 px; a 60-px box gives 60/70 ≈ 0.86.
    const qreal line = std::max<qreal>(0.8, w / 70);
    p.setPen(QPen(KraftDark.darker(130), line));
    p.setBrush(Kraft);
    // The front, side and top faces share corners, so their edges meet exactly; the three brushes
    // give the light, mid and dark shading.
    p.drawPolygon(QPolygonF({a, b, f, e}));
    p.setBrush(KraftDark);
    p.drawPolygon(QPolygonF({b, c, g, f}));
    p.setBrush(KraftLight);
    p.drawPolygon(QPolygonF({e, f, g, k}));
    // Flat caps keep the tape from running past its end points; its width is w/16, at least 1 px.
    p.setPen(QPen(QColor(0xf3, 0xe2, 0xc0), std::max<qreal>(1, w / 16), Qt::SolidLine, Qt::FlatCap));
    // The tape joins the midpoints of the top's left and right edges, pulled in at each end by 3%
    // of the front width so it stays inside the top face.
    p.drawLine((e + k) / 2 + (f - e) * 0.03, (f + g) / 2 - (f - e) * 0.03);
}

// The deck overhangs by 2% of w on each side and is 35% of h tall. Three legs, each 12% wide at
// offsets 0, 0.45w and 0.9w, fill the remaining 65%, and the last ends at 1.02w, flush with the
// deck.
void Pallet(QPainter &p, QPointF base, qreal w, qreal h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Wood);
    p.drawRect(QRectF(base.x() - w * 0.02, base.y(), w * 1.04, h * 0.35));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(base.x() + i * (w * 0.45), base.y() + h * 0.35, w * 0.12, h * 0.65));
}

// The tip points down. The head is width tall and 2 × width wide; the shaft is 0.76 × width wide
// and reaches up to length above the tip. In the banner, tip y 26, length 20 and width 9 give a
// head from y 17 to 26 and a shaft from y 6 to 17.
void DownArrow(QPainter &p, QPointF tip, qreal length, qreal width, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip + QPointF(-width, -width));
    path.lineTo(tip + QPointF(-width * 0.38, -width));
    path.lineTo(tip + QPointF(-width * 0.38, -length));
    path.lineTo(tip + QPointF(width * 0.38, -length));
    path.lineTo(tip + QPointF(width * 0.38, -width));
    path.lineTo(tip + QPointF(width, -width));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// A rising and flattening strength curve with its axes, as on a load diagram.
void StrengthCurve(QPainter &p, const QRectF &r, qreal pen)
{
    // The axes are translucent white at 60% of the curve's pen width.
    p.setPen(QPen(QColor(255, 255, 255, 70), pen * 0.6));
    p.drawLine(r.bottomLeft(), r.topLeft());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    QPainterPath c;
    for (int i = 0; i <= 60; ++i) {
        const qreal t = i / 60.0;
        // The curve follows 1 − e^(−4t) scaled to 90% of the height. It starts at the bottom-left
        // corner and at t = 1 reaches about 0.982 × 0.9 ≈ 88% of the height, staying clear of the
        // top of the axis.
        const QPointF pt(r.left() + t * r.width(), r.bottom() - r.height() * (1 - std::exp(-4 * t)) * 0.9);
        // The first of the 61 points starts the path and the rest extend it.
        i == 0 ? c.moveTo(pt) : c.lineTo(pt);
    }
    p.setPen(QPen(Curve, pen, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(c);
}

// The size is set in pixels, so the text keeps the same height in the image whatever the screen's
// DPI.
QFont Font(int pixels, bool bold)
{
    QFont f(u"Liberation Sans"_s);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QImage TopStrip()
{
    // The opaque format suits the banner, because the ground covers every pixel.
    QImage img(921, 105, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Background(p, img.rect());
    Pallet(p, QPointF(34, 92), 70, 10);
    Box(p, QPointF(36, 92), 60, 26, 26);
    Box(p, QPointF(36, 64), 60, 26, 26);
    // The tip at y 26 sits just above the upper box, whose top face reaches up to about y 28.
    DownArrow(p, QPointF(76, 26), 20, 9, Load);
    p.setPen(Qt::white);
    p.setFont(Font(34, true));
    p.drawText(QRectF(140, 14, 400, 44), Qt::AlignLeft | Qt::AlignVCenter, u"Corvane"_s);
    p.setPen(QColor(0xc9, 0xdc, 0xe6));
    p.setFont(Font(16, false));
    p.drawText(QRectF(142, 58, 520, 26), Qt::AlignLeft | Qt::AlignVCenter,
               u"Предельная нагрузка · прочность гофроящика в штабеле"_s);
    // The curve fills the right end of the 921-px strip, from x 720 to 890.
    StrengthCurve(p, QRectF(720, 18, 170, 68), 3);
    p.end();
    return img;
}

QImage Splash()
{
    QImage img(1672, 941, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Background(p, img.rect());
    Pallet(p, QPointF(170, 800), 330, 46);
    for (int i = 0; i < 5; ++i)
        Box(p, QPointF(180, 800 - i * 124), 300, 150, 118);
    DownArrow(p, QPointF(380, 140), 110, 46, Load);
    p.setPen(Qt::white);
    p.setFont(Font(120, true));
    p.drawText(QRectF(700, 230, 900, 150), Qt::AlignLeft | Qt::AlignVCenter, u"Corvane"_s);
    p.setPen(QColor(0xc9, 0xdc, 0xe6));
    p.setFont(Font(44, false));
    p.drawText(QRectF(706, 390, 900, 60), Qt::AlignLeft | Qt::AlignVCenter, u"Предельная нагрузка"_s);
    p.setFont(Font(28, false));
    p.drawText(QRectF(706, 460, 900, 120), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               u"ECT · McKee · ГОСТ 9142-90 и 9142-2014 · серии испытаний"_s);
    StrengthCurve(p, QRectF(706, 600, 520, 200), 7);
    p.setPen(QColor(255, 255, 255, 120));
    p.setFont(Font(22, false));
    p.drawText(QRectF(706, 860, 900, 40), Qt::AlignLeft | Qt::AlignVCenter, u"Quillon — Corvane"_s);
    p.end();
    return img;
}

QImage IconCanvas(int size)
{
    // The premultiplied alpha canvas, cleared to transparent, leaves everything outside the drawn
    // shapes see-through in the saved PNGs.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Companion icons, 24 × 24: a standard sheet, a pallet load, a box blank, a calculator.
QImage GostIcon()
{
    QImage img = IconCanvas(24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Slate, 1.2));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    // The sheet's top-right corner is cut from (15, 2.5) to (19.5, 7).
    sheet.moveTo(5, 2.5);
    sheet.lineTo(15, 2.5);
    sheet.lineTo(19.5, 7);
    sheet.lineTo(19.5, 21.5);
    sheet.lineTo(5, 21.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(QPen(Slate, 1.2));
    for (int y : {9, 12, 15})
        p.drawLine(QPointF(8, y), QPointF(16.5, y));
    // The tick is drawn last, over the lines, and ends at x 21, beyond the sheet's right edge at
    // 19.5.
    p.setPen(QPen(QColor(0x2e, 0x9d, 0x5b), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 18.5), QPointF(11.5, 20.5), QPointF(21, 12)}));
    p.end();
    return img;
}

QImage PalletizerIcon()
{
    QImage img = IconCanvas(24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(KraftDark.darker(130), 0.8));
    p.setBrush(Kraft);
    // A 2 × 2 grid of 8.5 × 7.5 boxes on a 9 × 8 step, leaving 0.5-px gaps. The bottom row ends at
    // y 18.5, just above the pallet deck at 19.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(3 + col * 9, 3 + row * 8, 8.5, 7.5));
    Pallet(p, QPointF(2.5, 19), 19, 4.5);
    p.end();
    return img;
}

QImage TechcardIcon()
{
    QImage img = IconCanvas(24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(KraftDark.darker(130), 0.9));
    p.setBrush(KraftLight);
    // the flat blank of a box: four panels with flaps above and below
    const qreal xs[] = {1.5, 7, 11.5, 17, 21.5};
    // Panel i spans xs[i] to xs[i + 1], giving widths of 5.5, 4.5, 5.5 and 4.5. The flaps are
    // inset 0.4 px on each side.
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(xs[i], 8, xs[i + 1] - xs[i], 8));
        p.drawRect(QRectF(xs[i] + 0.4, 3.5, xs[i + 1] - xs[i] - 0.8, 4.5));
        p.drawRect(QRectF(xs[i] + 0.4, 16, xs[i + 1] - xs[i] - 0.8, 4.5));
    }
    p.setPen(QPen(Load, 1, Qt::DashLine));
    // y 12 is the middle of the 8-to-16 panel band.
    p.drawLine(QPointF(1.5, 12), QPointF(21.5, 12));
    p.end();
    return img;
}

QImage CalculatorIcon()
{
    QImage img = IconCanvas(24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Night, 1));
    p.setBrush(Slate);
    p.drawRoundedRect(QRectF(4, 1.5, 16, 21), 2.5, 2.5);
    p.setBrush(Curve);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6.5, 4, 11, 4.5));
    p.setBrush(Qt::white);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(6.5 + col * 4, 10.5 + row * 3.8, 2.8, 2.6));
    p.end();
    return img;
}

// The program icon on a 256 x 256 canvas; the PNG, every desktop size and the SVG come from
// this one painting. The tile is filled as a rounded path (no clipping), so that the SVG
// holds it as drawn.
void DrawProgramIcon(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // The tile is inset 8 px on each side of the 256 canvas with a 46-px corner radius; the canvas
    // corners outside it stay transparent.
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 46, 46);
    Background(p, tile);
    Pallet(p, QPointF(48, 212), 124, 18);
    for (int i = 0; i < 3; ++i)
        Box(p, QPointF(52, 214 - i * 48), 110, 70, 44);
    DownArrow(p, QPointF(116, 44), 30, 20, Load);
}

QImage ProgramIcon()
{
    // Draws through the same DrawProgramIcon that the SVG output is given, so the raster and
    // vector icons cannot drift apart.
    QImage img = IconCanvas(256);
    QPainter p(&img);
    DrawProgramIcon(p);
    p.end();
    return img;
}


} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication must exist before fonts and text drawing are used.
    QGuiApplication app(argc, argv);
    // The folder is not created here, so the saves fail if it does not exist.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // && stops at the first failed save, so none of the later files is written. The SVG is written
    // only when CORVANE_ARTWORK_SVG is defined.
    const bool ok = TopStrip().save(out.filePath(u"top-strip.png"_s))
                    && Splash().save(out.filePath(u"splash.png"_s))
                    && GostIcon().save(out.filePath(u"integration-gost.png"_s))
                    && PalletizerIcon().save(out.filePath(u"integration-palletizer.png"_s))
                    && TechcardIcon().save(out.filePath(u"integration-techcard.png"_s))
                    && CalculatorIcon().save(out.filePath(u"integration-calculator.png"_s))
                    && ProgramIcon().save(out.filePath(u"corvane-icon.png"_s))
#ifdef CORVANE_ARTWORK_SVG
                    && SaveSvgIcon(out.filePath(u"corvane-icon.svg"_s), u"Corvane"_s, 256, DrawProgramIcon)
#endif
        ;
    // Returns 1 if any save failed.
    return ok ? 0 : 1;
}
