/*
 * Renders the paint callback through QSvgGenerator into the file. Then it rereads the file and
 * rewrites the root element's width and height as plain pixel counts.
 */
#include "SvgIcon.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

using namespace Qt::StringLiterals;

bool SaveSvgIcon(const QString &fileName, const QString &title, int size, const std::function<void(QPainter &)> &paint)
{
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(title);
    QPainter p;
    if (!p.begin(&svg))
        return false;
    paint(p);
    if (!p.end())
        return false;
    // The generator sizes the picture in millimetres; an icon is sized in pixels.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString pixels = QString::number(size);
    // The pattern matches the width and height that directly follow "<svg"; for example, a size of
    // 48 gives width="48" height="48".
    text.replace(QRegularExpression(u"<svg width=\"[^\"]*\" height=\"[^\"]*\""_s),
                 u"<svg width=\""_s + pixels + u"\" height=\""_s + pixels + u'"');
    // Reopening with Truncate replaces the whole file with the edited text; the result is false
    // when either the open or the write fails.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}
