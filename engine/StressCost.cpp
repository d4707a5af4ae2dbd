/*
 * Prices board boxes and weighs them. BlankArea gives the blank's area in m², including the
 * optional pad, sleeve and insert. Cost walks the price table for the first row matching profile,
 * normalised grade, print, box kind and colour. From that row's price and the area it derives the
 * box price and a delivery share. PackagingMass adds up the board's g/m² either from the selected
 * catalogue papers or from the digits of a base composition text, weighting fluting layers by
 * their take-up, and multiplies that by the blank area. Both walks leave the datasets as they
 * found them.
 */
#include "StressCost.h"

#include "StressData.h"
#include "StressNumbers.h"

#include <array>
#include <cmath>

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

namespace {

// Reads of the price table's current row, each field looked up by name once per walk: a
// field the table lacks raises the lookup's own error where the walk first reads it.
class TPriceRow
{
public:
    // Each of the six slots starts at a sentinel that no field index uses; its first read binds it
    // to a field index.
    explicit TPriceRow(TClientDataset &prices) : FPrices(prices) { FIndex.fill(kNotLookedUp); }

    // Must run once per row before any read. Until then FValues is null, and reads give an empty
    // text, false or 0.
    void onRow() { FValues = FPrices.CurrentValues(); }
    // As FieldByName(name).AsString(), the text in place where the row holds it as text.
    const QString &text(int slot, QStringView name, QString &scratch)
    {
        const int i = index(slot, name);
        if (!FValues)
            return scratch = QString();
        if (const QString *inPlace = FPrices.ValueText(*FValues, i))
            return *inPlace;
        return scratch = FPrices.ValueAsString(*FValues, i);
    }
    bool flag(int slot, QStringView name)
    {
        const int i = index(slot, name);
        return FValues && FPrices.ValueAsBoolean(*FValues, i);
    }
    double number(int slot, QStringView name)
    {
        const int i = index(slot, name);
        return FValues ? FPrices.ValueAsFloat(*FValues, i).value_or(0) : 0;
    }

private:
    int index(int slot, QStringView name)
    {
        // A slot caches the index of the name it was first asked for, so each slot number must
        // always be used with the same field name.
        int &i = FIndex[slot];
        if (i == kNotLookedUp)
            i = FPrices.FieldByName(name).Index();
        return i;
    }

    static constexpr int kNotLookedUp = -2;
    TClientDataset &FPrices;
    const QList<QVariant> *FValues = nullptr;
    std::array<int, 6> FIndex;
};

} // namespace

double TStressEngine::Cost(double km, double l, double b, double h, QChar clr, QChar prf, bool ndprint,
                           bool isbox, const QString &mrkc, double &dst)
{
    // The delivery share is cleared first, so when no price is found both results are zero.
    dst = 0;
    double price = 0;
    QString grade;
    NormalizeGrade(mrkc, grade);
    const QString profile(prf);
    const QString colour(clr);
    TClientDataset &prices = fdm->TBP_GOT;
    TPriceRow row(prices);
    QString scratch;
    QString lastMark, lastGrade; // rows share a few grade texts: normalise each once
    bool normalised = false;
    for (prices.First(); !prices.Eof(); prices.Next()) {
        row.onRow();
        // The cheap profile test comes first, so only rows of the right profile pay for a grade
        // normalisation.
        if (row.text(0, u"Profile", scratch) != profile)
            continue;
        const QString &mark = row.text(1, u"Mark", scratch);
        // The mark is copied into lastMark here, before later reads can overwrite scratch, which
        // mark may refer to.
        if (!normalised || mark != lastMark) {
            lastMark = mark;
            NormalizeGrade(mark, lastGrade);
            normalised = true;
        }
        if (lastGrade != grade || row.flag(2, u"Print") != ndprint || row.flag(3, u"IsBox") != isbox
            || row.text(4, u"Color", scratch) != colour)
            continue;
        price = row.number(5, u"Price");
        break;
    }
    // A zero price, or no matching row, returns 0 before the area is computed.
    if (price == 0)
        return 0;
    const double area = BlankArea(l, b, h);
    const double truckArea = prf == u'C' ? 18000 : 16000; // m2 of board per delivery
    // Area 0.5 on profile C gives 36000 blanks per delivery, and 100 km gives 100 / 36000 × 8.52,
    // about 0.024.
    dst = km / (truckArea / area) * 8.52;
    // board price with processing, white board surcharge, and margin
    return (price + 2.6 + 0.4 * (clr == u'Б' ? 1 : 0)) * area * 1.2;
}

namespace {

bool isFluting(const QString &type)
{
    return type.compare(u"Бумага для гофрирования", Qt::CaseInsensitive) == 0;
}

bool isLiner(const QString &type)
{
    return type.compare(u"Картон для плоских слоев", Qt::CaseInsensitive) == 0;
}

// Puts the paper catalogue's filter, current row and grids back however the walk ends.
class TRawWalkGuard
{
public:
    explicit TRawWalkGuard(TClientDataset &raw) : FRaw(raw)
    {
        // The catalogue is unfiltered, so the walk sees every row whatever filter the grids had.
        FRaw.CheckBrowseMode();
        FFiltered = FRaw.Filtered();
        FMark = FRaw.GetBookmark();
        FRaw.DisableControls();
        FRaw.SetFiltered(false);
    }
    ~TRawWalkGuard()
    {
        // Errors in restoring are swallowed so the destructor never throws, which matters while
        // another exception unwinds. EnableControls runs either way, balancing the constructor's
        // DisableControls.
        try {
            FRaw.CheckBrowseMode();
            FRaw.SetFiltered(FFiltered);
            if (FMark != 0 && FRaw.BookmarkValid(FMark))
                FRaw.GotoBookmark(FMark);
            FRaw.FreeBookmark(FMark);
        } catch (...) {
        }
        FRaw.EnableControls();
    }

private:
    TClientDataset &FRaw;
    bool FFiltered = false;
    TBookmark FMark = 0;
};

} // namespace

double PackagingMass(TStressEngine &engine)
{
    const bool fiveLayer = engine.RadioGroup6.ItemIndex != 0;
    const qint32 profile = engine.RadioGroup3.ItemIndex;
    double q = 0;   // mass of 1 m2 of the board, g
    int layers = 0;

    // With CheckBox3 the selected catalogue rows give the layers. Each contributes its layer count
    // times its mass per m² times the fluting take-up, and its layer count is rounded to a whole
    // number of layers.
    if (engine.CheckBox3.Checked) {
        TClientDataset &raw = engine.fdm->Raw;
        TRawWalkGuard guard(raw);
        for (raw.First(); !raw.Eof(); raw.Next()) {
            if (!raw.FieldByName(u"Sel").AsBoolean())
                continue;
            const QString type = raw.FieldByName(u"TypeRaw").AsString();
            if (!isFluting(type) && !isLiner(type))
                throw EInvalidArgument(QStringLiteral("Для массы тары укажите тип каждого выбранного слоя."));
            const double w = raw.FieldByName(u"WgtUnit").AsFloat();
            const double kgof = raw.FieldByName(u"KGof").AsFloat();
            const double k = std::nearbyint(kgof);
            if (w <= 0 || k <= 0)
                throw EInvalidArgument(QStringLiteral("Для массы тары задайте массу 1 м² и количество слоёв сырья."));
            double r = 1; // take-up of a fluting layer
            if (isFluting(type))
                r = fiveLayer ? engine.FluteTakeUp(raw.FieldByName(u"Prof").AsString()) : 1.38 + 0.05 * profile;
            q += kgof * w * r;
            layers += int(k);
        }
    } else {
        QString composition;
        // The direct task runs Calculate in full to get the composition, refreshing every output
        // of the form. The inverse task reads the grade tables instead.
        if (!engine.CheckBox8.Checked) {
            engine.Calculate();
            composition = engine.Label62.Caption;
        } else {
            QString grade;
            if (fiveLayer)
                engine.basecomp5(engine.ect_from_mrk(engine.Edit16.Text), composition, grade);
            else
                engine.basecomp(engine.ctk_from_mark(engine.Edit16.Text), composition, grade);
        }
        // Each piece naming a paper ends in its mass per m2, after its last hyphen.
        const QStringList pieces = composition.split(u' ', Qt::SkipEmptyParts);
        for (const QString &piece : pieces) {
            // With no hyphen, lastIndexOf gives -1 and the scan starts at 0. "К0-125" gives 125,
            // and "К-200Сык" stops at the letter and gives 200. Pieces such as "Арх." or "---"
            // hold no digits there and are skipped.
            qsizetype at = piece.lastIndexOf(u'-') + 1;
            qsizetype end = at;
            while (end < piece.size() && piece.at(end) >= u'0' && piece.at(end) <= u'9')
                ++end;
            if (end == at)
                continue;
            const double grams = piece.mid(at, end - at).toDouble();
            ++layers;
            double r = 1;
            // Even-numbered layers are the flutings. Three-layer board takes 1.38 + 0.05 ×
            // profile, and five-layer board takes 1.43 for the second layer and 1.38 or 1.25 for
            // the fourth.
            if (layers % 2 == 0) {
                if (!fiveLayer)
                    r = 1.38 + 0.05 * profile;
                else if (layers == 2)
                    r = 1.43;
                else
                    r = (layers == 4 && profile == 2) ? 1.25 : 1.38;
            }
            q += grams * r;
        }
    }

    // A composition of "---" leaves no layers and lands here, as does any count other than 5 or 3.
    if (layers != (fiveLayer ? 5 : 3) || q <= 0)
        throw EPackagingMassUnavailable(QStringLiteral("Масса тары не определена: требуется полный состав гофрокартона."));
    const double L = ReadNumber(engine.Edit1.Text);
    const double W = ReadNumber(engine.Edit2.Text);
    const double H = ReadNumber(engine.Edit3.Text);
    // blank area in m2 times g/m2, in kg
    return engine.BlankArea(L, W, H) * q / 1000;
}
