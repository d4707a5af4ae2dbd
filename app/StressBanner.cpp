#include "StressBanner.h"

#include "StressArtwork.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int CompactHeight = 56;

} // namespace

TBanner::TBanner(QWidget *parent) : QLabel(parent), FPicture(CorvanePicture(u"TOP_STRIP"_s))
{
    setObjectName(u"TopBanner"_s);
    setPixmap(FPicture);
    setScaledContents(true);
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(105);
}

void TBanner::SetCompact(bool compact)
{
    FCompact = compact;
    fitHeight();
    update();
}

void TBanner::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitHeight();
}

void TBanner::paintEvent(QPaintEvent *event)
{
    if (!FCompact || FPicture.isNull()) {
        QLabel::paintEvent(event); // stretched to the strip
        return;
    }
    QPainter p(this);
    const QImage image = FPicture.toImage();
    p.fillRect(rect(), image.pixelColor(image.width() - 1, image.height() / 2));
    const int w = int(std::lround(double(height()) * FPicture.width() / FPicture.height()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(0, 0, w, height()), FPicture);
}

void TBanner::fitHeight()
{
    const int height = FCompact ? CompactHeight : int(std::lround(width() * 105.0 / 921.0));
    if (height != this->height())
        setFixedHeight(height);
}
