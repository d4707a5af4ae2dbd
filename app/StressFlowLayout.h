#pragma once

// A layout that puts its items side by side in reading order and starts a new line where the
// width runs out, so a bar of buttons and options takes one line on a wide window and two on
// a narrow one (or in a language with long captions), never cutting a control off.

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr, int spacing = 6);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    // Extra room before the next item added (a gap between groups of controls).
    void AddGap(int width);
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> FItems;
    QList<int> FGaps; // room before each item
    int FNextGap = 0;
};
