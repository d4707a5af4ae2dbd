#pragma once

// The picture strip at the top of the main window: a slim strip, never taller than
// `Banner::Height` pixels whatever the window's width, with the picture "TOP_STRIP" (the
// program's emblem and name, 921 × 105) at its left in its own proportions and the program's
// subtitle written beside it in the active language. When the window is too low for its pages
// and its results, the strip gives up its room (down to nothing).

#include <QPixmap>
#include <QWidget>

class TBanner : public QWidget
{
public:
    explicit TBanner(QWidget *parent = nullptr);

    // The full height at 96 dpi.
    static constexpr int DesignHeight = 40;
    // The full height on this screen.
    int FullHeight() const;
    // The height the window leaves the strip: 0 hides it, anything above the full height is
    // capped.
    void SetRoom(int height);
    // The subtitle, untranslated (written in the active language when drawn).
    static QString Subtitle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FPicture;
};
