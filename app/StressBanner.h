#pragma once

// The picture strip at the top of the main window ("TOP_STRIP", 921 × 105): as wide as the
// window, its height in the picture's proportion. On a screen too low for the window's stated
// size it is a slim strip that keeps the picture's proportions, so the pages keep their room.

#include <QLabel>
#include <QPixmap>

class TBanner : public QLabel
{
public:
    explicit TBanner(QWidget *parent = nullptr);

    void SetCompact(bool compact);
    bool Compact() const { return FCompact; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitHeight();

    QPixmap FPicture;
    bool FCompact = false;
};
