#pragma once

// Whether the results on the screen were calculated from the inputs on the screen. After a
// calculation, any change of an input (a text box, a choice, a flag, the paper composition or
// the prices, the GOST edition, the currency sign) greys the results list and the verdict,
// puts the note "Исходные данные изменены — нажмите «Расчёт»" above the list and into the
// status line, until the next calculation completes or the inputs are the calculated ones again.

#include <QObject>
#include <QString>
#include <QStringList>

class TFStackingStrength;

class TResultsFreshness : public QObject
{
public:
    explicit TResultsFreshness(TFStackingStrength &window);
    ~TResultsFreshness() override;

    // The results on the screen now match the inputs (a calculation has completed).
    void Calculated();
    // Compares the inputs with those calculated and shows the outcome.
    void Check();
    bool Stale() const { return FStale; }

private:
    QStringList inputs() const;
    void show(bool stale);

    TFStackingStrength &FWindow;
    QStringList FCalculated; // empty until the first calculation
    bool FStale = false;
    QString FStatusBefore;   // the status line the note replaced
    int FRawObserver = 0;
    int FPriceObserver = 0;
};
