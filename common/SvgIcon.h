#pragma once

#include <QString>

#include <functional>

class QPainter;

// Writes the picture `paint` draws on a size x size canvas as an SVG file sized in pixels, as
// the desktop's scalable icons are (the artwork tools of both programs use it).
bool SaveSvgIcon(const QString &fileName, const QString &title, int size, const std::function<void(QPainter &)> &paint);
