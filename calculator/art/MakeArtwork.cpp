// Draws the Trenova artwork: header strip, splash picture and program icon (in the desktop's
// sizes and as SVG).
// Usage: trenova_artwork <output folder>

#include "SvgIcon.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The four board colours: Kraft fills a box's front face, KraftDark draws every outline and,
// lightened to 115%, fills the side face, and KraftLight fills the top.
const QColor Kraft(0xc8, 0x9b, 0x62);
const QColor KraftDark(0x9c, 0x72, 0x40);
const QColor KraftLight(0xdd, 0xb8, 0x85);
const QColor Ink(0x12, 0x2b, 0x45);

void Background(QPainter &p, const QRectF &r)
{
    // A diagonal gradient from the top-left to the bottom-right corner; DrawIcon repeats the same
    // two stops, so the strips and the icon share one background.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x0f, 0x3d, 0x5c));
    g.setColorAt(1, QColor(0x1f, 0x6f, 0x8b));
    p.fillRect(r, g);
}

// A band of corrugated board seen from its edge: liner, flute, liner.
void Flute(QPainter &p, const QRectF &band, qreal pitch, const QColor &colour)
{
    // The wave swings 32% of the band height either side of the middle, so it stays inside the
    // liners; for the header's 14 px band that is 4.48 px, with the pen at max(1.5, 1.12) = 1.5.
    const qreal mid = band.center().y();
    const qreal amp = band.height() * 0.32;
    QPainterPath wave;
    wave.moveTo(band.left(), mid);
    // Sampled once per pixel across the band, one full sine period every `pitch` pixels (18 px in
    // the header, 46 px on the splash).
    for (qreal x = band.left(); x <= band.right(); x += 1)
        wave.lineTo(x, mid + amp * std::sin((x - band.left()) * 2 * M_PI / pitch));
    QPen pen(colour, std::max<qreal>(1.5, band.height() * 0.08));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.drawLine(QPointF(band.left(), band.top()), QPointF(band.right(), band.top()));
    p.drawLine(QPointF(band.left(), band.bottom()), QPointF(band.right(), band.bottom()));
}

// An isometric box with its top at `top` (front-left corner at the origin of the faces).
void Box(QPainter &p, QPointF origin, qreal w, qreal d, qreal h)
{
    // Depth is drawn going up and to the right (0.7 of d across, 0.45 of d up); a, b and c are
    // bottom corners, and e, f, g and k are the same corners raised by h.
    const QPointF dx(w, 0), dd(d * 0.7, -d * 0.45), dh(0, -h);
    const QPointF a = origin, b = origin + dx, c = origin + dx + dd, e = origin + dh, f = b + dh,
                  g = c + dh, k = origin + dd + dh;
    p.setPen(QPen(KraftDark, std::max<qreal>(1, w / 60)));
    p.setBrush(Kraft);
    // Only the front, right side and top are painted, in that order, so the top is drawn over the
    // edges the side shares with it.
    p.drawPolygon(QPolygonF({a, b, f, e}));
    p.setBrush(KraftDark.lighter(115));
    p.drawPolygon(QPolygonF({b, c, g, f}));
    p.setBrush(KraftLight);
    p.drawPolygon(QPolygonF({e, f, g, k}));
    // tape along the top flaps
    const QPointF from = (e + k) / 2, to = (f + g) / 2;
    // The tape runs from the middle of the left top edge to the middle of the right one, trimmed
    // by 4% at each end, with flat caps so it stops short of the edges; its width is w/14, for
    // example 110/14 ≈ 7.9 px on the icon.
    p.setPen(QPen(QColor(0xe9, 0xd3, 0xa8), std::max<qreal>(1.5, w / 14), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from + (to - from) * 0.04, from + (to - from) * 0.96);
}

void Arrow(QPainter &p, QPointF tip, qreal length, qreal width, const QColor &colour)
{
    // The arrow points down: the head is 2·width wide and width tall, and the shaft is 0.8·width
    // wide and reaches `length` above the tip; in the header (tip 72,14; length 12; width 7) the
    // head spans x 65 to 79 at y 7, and the shaft ends at y 2.
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(tip + QPointF(-width, -width));
    path.lineTo(tip + QPointF(-width * 0.4, -width));
    path.lineTo(tip + QPointF(-width * 0.4, -length));
    path.lineTo(tip + QPointF(width * 0.4, -length));
    path.lineTo(tip + QPointF(width * 0.4, -width));
    path.lineTo(tip + QPointF(width, -width));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

QFont Font(int pixels, bool bold)
{
    QFont f(u"Liberation Sans"_s);
    // A pixel size rather than a point size, so the text matches the pixel canvas whatever the
    // screen's resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QImage Header()
{
    QImage img(900, 98, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Background(p, img.rect());
    Flute(p, QRectF(0, 80, 900, 14), 18, QColor(255, 255, 255, 70));
    // Both boxes are 26 px tall, and the second starts 26 px higher, so it sits exactly on the
    // first.
    Box(p, QPointF(40, 74), 46, 34, 26);
    Box(p, QPointF(40, 48), 46, 34, 26);
    Arrow(p, QPointF(72, 14), 12, 7, QColor(0xff, 0xb3, 0x47));
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    p.drawText(QRectF(130, 14, 500, 40), Qt::AlignLeft | Qt::AlignVCenter, u"Trenova"_s);
    p.setFont(Font(15, false));
    p.setPen(QColor(0xd6, 0xe9, 0xf2));
    p.drawText(QRectF(132, 50, 600, 24), Qt::AlignLeft | Qt::AlignVCenter, u"ГОСТ 9142-2014"_s);
    // a faint load diagram on the right
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    // Six bars 40 px apart from x 640, each rising from y 70 and 8 px taller than the last, from 8
    // to 48 px.
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(640 + i * 40, 70), QPointF(640 + i * 40, 70 - (i + 1) * 8));
    p.end();
    return img;
}

QImage Splash()
{
    QImage img(801, 505, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Background(p, img.rect());
    Flute(p, QRectF(0, 440, 801, 40), 46, QColor(255, 255, 255, 60));
    // Each box is 72 px tall and the next starts 72 px higher, so the four form one stack, with
    // the top box ending at y 410 − 3·72 − 72 = 122.
    for (int i = 0; i < 4; ++i)
        Box(p, QPointF(90, 410 - i * 72), 150, 110, 72);
    Arrow(p, QPointF(200, 70), 50, 26, QColor(0xff, 0xb3, 0x47));
    p.setPen(Qt::white);
    p.setFont(Font(64, true));
    p.drawText(QRectF(360, 140, 420, 80), Qt::AlignLeft | Qt::AlignVCenter, u"Trenova"_s);
    p.setPen(QColor(0xd6, 0xe9, 0xf2));
    p.setFont(Font(24, false));
    p.drawText(QRectF(364, 222, 420, 36), Qt::AlignLeft | Qt::AlignVCenter, u"ГОСТ 9142-2014"_s);
    p.setFont(Font(16, false));
    p.drawText(QRectF(364, 262, 420, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               u"P = 9,8 · K · K0 · m · (n − 1)"_s);
    p.end();
    return img;
}

// The program icon on a 256 x 256 canvas; every size and the SVG come from this one drawing.
// The tile is filled as a rounded path (no clipping) so that the SVG holds it as drawn.
void DrawIcon(QPainter &p)
{
    // The tile leaves an 8 px margin on every side of the 256 px canvas and has 44 px corners; the
    // two boxes are stacked 70 px apart, their own height.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(8, 8, 240, 240);
    QPainterPath frame;
    frame.addRoundedRect(tile, 44, 44);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, QColor(0x0f, 0x3d, 0x5c));
    g.setColorAt(1, QColor(0x1f, 0x6f, 0x8b));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(frame);
    Box(p, QPointF(52, 222), 110, 80, 70);
    Box(p, QPointF(52, 152), 110, 80, 70);
    Arrow(p, QPointF(120, 60), 40, 24, QColor(0xff, 0xb3, 0x47));
}

QImage Icon(int size)
{
    // Premultiplied ARGB, filled transparent first, so the area outside the rounded tile stays
    // clear in every size.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Scaling keeps DrawIcon in its 256 px coordinates; size 16 gives a factor of 0.0625.
    p.scale(size / 256.0, size / 256.0);
    DrawIcon(p);
    p.end();
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text into a QImage needs a QGuiApplication, even though no window is shown.
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, else the current folder; it is not created here.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // The && chain stops at the first failed save, and every later file is skipped.
    bool ok = Header().save(out.filePath(u"trenova-header.png"_s))
              && Splash().save(out.filePath(u"trenova-splash.png"_s))
              && Icon(256).save(out.filePath(u"trenova-icon.png"_s))
              && SaveSvgIcon(out.filePath(u"trenova-icon.svg"_s), u"Trenova"_s, 256, DrawIcon);
    // The desktop's icon sizes.
    for (const int size : {16, 32, 48, 64, 128, 256})
        ok = ok && Icon(size).save(out.filePath(u"trenova-icon-%1.png"_s.arg(size)));
    // A failed save of any file makes the exit status 1.
    return ok ? 0 : 1;
}
