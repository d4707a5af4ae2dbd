// Renders a program's vector artwork into the icon files the desktop needs: <name>-<size>.png
// for every hicolor size and <name>.svg (the artwork itself).
// Usage: render_icons <artwork.svg> <output folder> <name>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One PNG is written per size, for example name-48.png.
constexpr int Sizes[] = {16, 32, 48, 64, 128, 256};

QImage Render(QSvgRenderer &svg, int size)
{
    // A transparent square canvas. The artwork is stretched to fill it whatever its own aspect
    // ratio.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(0, 0, size, size));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Created before the argument check because QPainter and the SVG renderer need a GUI
    // application.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icons <artwork.svg> <output folder> <name>\n");
        // Exit code 2 means wrong usage; every other failure returns 1.
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    // mkpath(".") creates the output folder and any missing parents.
    if (!out.mkpath(u"."_s))
        return 1;

    QSvgRenderer svg;
    if (!svg.load(source)) {
        std::fprintf(stderr, "render_icons: cannot read the SVG %s\n", argv[1]);
        return 1;
    }
    for (const int size : Sizes)
        if (!Render(svg, size).save(out.filePath(name + u'-' + QString::number(size) + u".png"_s)))
            return 1;
    const QString svgFile = out.filePath(name + u".svg"_s);
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(svgFile);
    return QFile::copy(source, svgFile) ? 0 : 1;
}
