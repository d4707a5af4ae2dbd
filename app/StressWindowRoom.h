#pragma once

// The room of the main window. It starts where the user left it (size, place, maximised or
// not), else at its start size of 1120 × 880 centred on the screen, maximised on a screen too
// low for that. Whatever its size, the footer (bars, verdict, every row of the results list,
// status line) keeps the height it needs, the pages take the rest, and the banner shows only
// in the room left over once the tallest page fits (it never grows beyond its slim strip).

#include <QByteArray>
#include <QObject>

class TFStackingStrength;

class TWindowRoom : public QObject
{
public:
    explicit TWindowRoom(TFStackingStrength &window);

    // Where and how large the window starts: `geometry` as saveGeometry() gave it, or empty.
    void Place(const QByteArray &geometry);
    // Gives the banner the room the pages and the footer leave.
    void Fit();
    // The height the tallest page needs at the window's width, tabs included.
    int PagesNeed() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFStackingStrength &FWindow;
    bool FFitting = false;
};
