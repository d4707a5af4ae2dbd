/*
 * Draws the top strip: the picture scaled to the strip's height at the left, the rest filled with
 * the colour of the picture's right edge, and the translated subtitle beside the emblem, elided to
 * fit. The full height follows the screen's logical dpi, and SetRoom can shrink the strip down to
 * nothing, which hides the widget.
 */
#include "StressBanner.h"

#include "StressArtwork.h"
#include "StressLocalization.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Where the subtitle starts, in the picture's own pixels: right after the program's name.
constexpr double SubtitleLeft = 300;

} // namespace

TBanner::TBanner(QWidget *parent) : QWidget(parent), FPicture(CorvanePicture(u"TOP_STRIP"_s))
{
    setObjectName(u"TopBanner"_s);
    setAccessibleName(u"Corvane"_s);
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(FullHeight());
}

int TBanner::FullHeight() const
{
    // At 96 dpi this is 40 pixels; at 144 dpi it is 40 × 144 / 96 = 60.
    return DesignHeight * logicalDpiY() / 96;
}

void TBanner::SetRoom(int height)
{
    const int h = std::clamp(height, 0, FullHeight());
    // setFixedHeight runs only when the height or its cap differs, so a repeated call with the
    // same room changes nothing.
    if (h != this->height() || maximumHeight() != h)
        setFixedHeight(h);
    setVisible(h > 0);
}

QString TBanner::Subtitle()
{
    return u"Предельная нагрузка · прочность гофроящика в штабеле"_s;
}

void TBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (FPicture.isNull())
        return;
    // The strip beyond the picture takes the colour of the picture's right edge.
    const QImage image = FPicture.toImage();
    p.fillRect(rect(), image.pixelColor(image.width() - 1, image.height() / 2));
    // The scale comes from the height alone, so the picture keeps its proportions: a 40-pixel
    // strip gives 40 / 105 ≈ 0.38 and a picture about 351 pixels wide.
    const double scale = double(height()) / FPicture.height();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(0, 0, int(std::lround(FPicture.width() * scale)), height()), FPicture);

    QFont font = this->font();
    font.setPixelSize(std::max(10, int(std::lround(height() * 0.32))));
    p.setFont(font);
    p.setPen(QColor(0xc9, 0xdc, 0xe6));
    // SubtitleLeft is in picture pixels and scales with the picture: 300 × 0.38 ≈ 114 pixels on a
    // 40-pixel strip.
    const int left = int(std::lround(SubtitleLeft * scale));
    const QRect text(left, 0, std::max(0, width() - left - 8), height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(Translate(Subtitle()), Qt::ElideRight, text.width()));
}
