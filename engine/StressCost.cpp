#include "StressCost.h"

#include "StressData.h"
#include "StressNumbers.h"

double TStressEngine::BlankArea(double L, double W, double H)
{
    // box blank: four panels with the glue flap, flaps included, m2
    double area = (2 * (L + W) + 56 + 17) * (W + H + 9) / 1000000;
    if (CheckBox4.Checked) // pad
        area += (L - 5) * (W - 5) / 1000000;
    if (CheckBox5.Checked) // sleeve
        area += (2 * (L + H) + 92 + 17) * (W + 10) / 1000000;
    if (CheckBox6.Checked) // insert
        area += (2 * (L + W) - 24 + 10) * (H - 3) / 1000000;
    return area;
}

double TStressEngine::Cost(double km, double l, double b, double h, QChar clr, QChar prf, bool ndprint,
                           bool isbox, const QString &mrkc, double &dst)
{
    dst = 0;
    double price = 0;
    QString grade;
    NormalizeGrade(mrkc, grade);
    const QString profile(prf);
    const QString colour(clr);
    TClientDataset &prices = fdm->TBP_GOT;
    for (prices.First(); !prices.Eof(); prices.Next()) {
        if (prices.FieldByName(u"Profile").AsString() != profile)
            continue;
        QString rowGrade;
        NormalizeGrade(prices.FieldByName(u"Mark").AsString(), rowGrade);
        if (rowGrade != grade || prices.FieldByName(u"Print").AsBoolean() != ndprint
            || prices.FieldByName(u"IsBox").AsBoolean() != isbox
            || prices.FieldByName(u"Color").AsString() != colour)
            continue;
        price = prices.FieldByName(u"Price").AsFloat();
        break;
    }
    if (price == 0)
        return 0;
    const double area = BlankArea(l, b, h);
    const double truckArea = prf == u'C' ? 18000 : 16000; // m2 of board per delivery
    dst = km / (truckArea / area) * 8.52;
    // board price with processing, white board surcharge, and margin
    return (price + 2.6 + 0.4 * (clr == u'Б' ? 1 : 0)) * area * 1.2;
}
