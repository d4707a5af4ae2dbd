// Renders a program's artwork into the icon files the desktop needs: <name>-<size>.png for
// every hicolor size and <name>.svg. The artwork is an SVG (copied as it is) or a PNG, which
// is scaled and wrapped in an SVG of its own for the scalable slot.
// Usage: render_icons <artwork.svg|artwork.png> <output folder> <name>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Sizes[] = {16, 32, 48, 128, 256};

QImage Render(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(0, 0, size, size));
    return image;
}

QByteArray WrapPng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
           "<image width=\"256\" height=\"256\" xlink:href=\"data:image/png;base64,"
           + png.toBase64() + "\"/>\n</svg>\n";
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icons <artwork.svg|artwork.png> <output folder> <name>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    if (!out.mkpath(u"."_s))
        return 1;

    const bool isSvg = QFileInfo(source).suffix().compare(u"svg"_s, Qt::CaseInsensitive) == 0;
    QSvgRenderer svg;
    QImage png;
    if (isSvg ? !svg.load(source) : !png.load(source)) {
        std::fprintf(stderr, "render_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (const int size : Sizes) {
        const QImage image = isSvg ? Render(svg, size)
                                   : png.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!image.save(out.filePath(name + u'-' + QString::number(size) + u".png"_s)))
            return 1;
    }
    const QString svgFile = out.filePath(name + u".svg"_s);
    QFile::remove(svgFile);
    if (isSvg)
        return QFile::copy(source, svgFile) ? 0 : 1;
    QFile file(svgFile);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(WrapPng(png.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
