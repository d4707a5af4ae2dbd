/*
 * Maps board strength to corrugated board grades and back, using constant tables that are exposed
 * as spans. scaleRow and gradeFromScale pick a grade and base composition from a value by board
 * type (RadioGroup6) and liner colour (RadioGroup8). basecomp5 uses its own scale of ECT upper
 * limits. findGrade and the *_from_mark methods turn a grade name back into its strength interval,
 * throwing EInvalidArgument for an unknown name. KnownGrades and GradeSuggestion offer the inverse
 * task's grades for a name it does not know. Every lookup normalises the typed name with
 * NormalizeGrade before comparing it with the tables' texts.
 */
#include "StressBoards.h"

#include "StressErrors.h"
#include "StressModel.h"
#include "StressNumbers.h"

#include <limits>

namespace {

// Lower limit of each scale's first row, so that row holds every value below the second row's
// limits.
constexpr double kBelowAll = -std::numeric_limits<double>::infinity();

// clang-format off
const TGradeScaleRow kThreeLayer[] = {
    {u"Т-21", kBelowAll, kBelowAll, {u"Ктл. К-120 Арх. Б0-112 Ктл. К-120", u"---", u"Сык. КБ-125 Ктл. Б-112 Арх. Б0-125", u"Сык. КК-125 Ктл. Б-112 Арх. Б0-125", u"---"}},
    {u"Т-22", 299, 2.2, {u"Арх. К0-125 Арх. Б0-112 Арх. К1-125", u"Свт. КБ-125 Ктл. Б-112 Свт. КБ-125", u"Сык. КБ-125 Ктл. Б-112 Арх. К0-125", u"Сык. КК-125 Ктл. Б-112 Арх. К0-125", u"Сык. КК-125 Ктл. Б-112 Сык. КК-125"}},
    {u"Т-231", 402, 3, {u"Арх. К0-125 Арх. Б0-112 Ктл. К0-125", u"Свт. КБ-125 Арх. Б0-112 Свт. КБ-125", u"Сык. КБ-125 Ктл. Б-112 Арх. К0-125", u"Сык. КК-125 Ктл. Б-112 Арх. К0-125", u"Сык. КК-125 Арх. Б0-112 Сык. КК-125"}},
    {u"Т-232", 441, 3.8, {u"Арх. К0-125 Арх. Б0-112 Ктл. К-125", u"Свт. КБ-125 Арх. Б0-112 Свт. КБ-125", u"Сык. КБ-125 Арх. Б0-112 Арх. К0-125", u"Сык. КК-125 Арх. Б0-112 Арх. К0-125", u"Сык. КК-125 Арх. Б0-112 Сык. КК-125"}},
    {u"Т-233", 480, 4.1, {u"Арх. К0-125 Арх. Б0-112 Арх. Ку-140", u"Свт. КБ-125 Арх. Б0-125 Свт. КБ-125", u"Сык. КБ-125 Арх. Б0-125 Арх. К0-125", u"Сык. КК-125 Арх. Б0-125 Арх. К0-125", u"Сык. КК-125 Арх. Б0-125 Сык. КК-125"}},
    {u"Т-241", 506, 4.4, {u"Арх. Ку-140 Арх. Б0-112 Сык. К-140", u"Сык. КБ-125 Арх. Б0-125 Сык. КБ-150", u"Сык. КБ-140 Арх. Б0-125 Арх. Ку-140", u"Сык. КК-140 Арх. Б0-125 Арх. Ку-140", u"Сык. КК-125 Арх. Б0-125 Сык. КК-140"}},
    {u"Т-242", 545, 4.6, {u"Сык. К-140 Арх. Б0-125 Сык. К-140", u"Сык. КБ-150 Арх. Б0-125 Свт. КБ-150", u"Сык. КБ-150 Арх. Б1-125 Арх. К-150", u"---", u"Сык. КК-140 Арх. Б0-125 Сык. КК-140"}},
    {u"Т-243", 584, 4.9, {u"Арх. К0-150 Арх. Б1-125 Арх. К0-175", u"Сык. КБ-150 Арх. Б0-125 Сык. КБ-150", u"Сык. КБ-150 Арх. Б0-125 Арх. К0-175", u"---", u"Сык. КК-140 Арх. Б0-140 Сык. КК-140"}},
    {u"Т-251", 610, 5.2, {u"Арх. К0-150 Арх. Б1-140 Арх. К0-175", u"Сык. КБ-150 Арх. Б0-140 Сык. КБ-175", u"Сык. КБ-150 Арх. Б0-140 Арх. К0-175", u"---", u"---"}},
    {u"Т-252", 649, 5.4, {u"Арх. К0-175 Арх. Б0-140 Арх. К0-175", u"Сык. КБ-175 Арх. Б0-140 Сык. КБ-175", u"Сык. КБ-175 Арх. Б0-140 Арх. К0-175", u"---", u"---"}},
    {u"Т-253", 688, 5.7, {u"Арх. К0-175 Арх. Б1-140 Сык. К-175", u"Сык. КБ-175 Арх. Б0-140 Сык. КБ-175", u"Сык. КБ-175 Арх. Б0-140 Арх. К0-175", u"---", u"---"}},
    {u"Т-261", 714, 6, {u"Арх. К0-200 Арх. Б0-140 Арх. К0-175", u"Сык. КБ-200 Арх. Б0-140 Сык. КБ-175", u"Сык. КБ-175 Арх. Б0-140 Сык. К-200", u"---", u"---"}},
    {u"Т-262", 753, 6.2, {u"Сык. К-200 Арх. Б0-175 Арх. К0-175", u"Сык. КБ-200 Арх. Б0-175 Сык. КБ-175", u"Сык. КБ-175 Арх. Б0-175 Сык. К-200", u"---", u"---"}},
    {u"Т-263", 792, 6.5, {u"Арх. К0-175 Арх. Б0-175 Арх. К1-200", u"Сык. КБ-200 Арх. Б0-175 Сык. КБ-175", u"Сык. КБ-175 Арх. Б0-175 Сык. К-200", u"---", u"---"}},
    {u"Т-271", 818, 6.8, {u"Арх. К0-200 Арх. Б0-175 Арх. К0-200", u"Сык. КБ-200 Арх. Б0-175 Сык. КБ-200", u"Сык. КБ-200 Арх. Б0-175 Сык. К-200", u"---", u"---"}},
    {u"Т-272", 857, 7, {u"Сык. К-200 Арх. Б0-175 Сык. К-300", u"Сык. КБ-200 Арх. Б0-175 Сык. КБ-200", u"Сык. КБ-200 Арх. Б0-175 Сык. К-300", u"---", u"---"}},
    {u"Т-273", 896, 7.2, {u"Сык. К-200 Арх. Б0-175 Сык. К-300", u"Сык. КБ-200 Арх. Б0-175 Сык. КБ-200", u"Сык. КБ-200 Арх. Б0-175 Сык. К-300", u"---", u"---"}},
};
const TGradeScaleRow kFiveLayer[] = {
    {u"П-31", kBelowAll, kBelowAll, {u"Арх. К0-125 Ктл. Б-112 Арх. Б0-125 Арх. Б0-112 Арх. Б0-125", u"---", u"Сык. КБ-125 Ктл. Б-112 Ктл. Б-125 Ктл. Б-112 Ктл. Б-125", u"Сык. КК-125 Ктл. Б-112 Ктл. Б-125 Ктл. Б-112 Ктл. Б-125", u"---"}},
    {u"П-32", 688, 6, {u"Арх. К0-125 Арх. Б0-112 Арх. Б0-125 Арх. Б0-112 Арх. К0-125", u"---", u"Сык. КБ-125 Ктл. Б-112 Ктл. Б-125 Ктл. Б-112 Арх. К0-125", u"Сык. КК-125 Ктл. Б-112 Ктл. Б-125 Ктл. Б-112 Арх. К0-125", u"---"}},
    {u"П-322", 948, 7, {u"Арх. Ку-140 Арх. Б0-112 Арх. К1-125 Ктл. Б-112 Арх. К0-125", u"---", u"Сык. КБ-125 Ктл. Б-112 Ктл. Б-125 Ктл. Б-112 Арх. Ку-140", u"Сык. КК-125 Ктл. Б-112 Ктл. Б-125 Ктл. Б-112 Арх. Ку-140", u"---"}},
    {u"П-33", 1100, 8, {u"Арх. К0-150 Арх. Б0-125 Сык. К-125 Арх. Б0-125 Арх. К0-150", u"---", u"Сык. КБ-150 Арх. Б0-125 Арх. К0-125 Арх. Б0-125 Сык. К-150", u"Сык. КК-140 Арх. Б0-125 Арх. К0-125 Арх. Б0-125 Сык. К-150", u"---"}},
    {u"П-34", 1208, 10, {u"Арх. К0-175 Арх. Б0-140 Арх. К0-150 Арх. Б0-140 Арх. К0-175", u"---", u"Сык. КБ-175 Арх. Б0-140 Арх. К0-150 Арх. Б0-140 Ктл. К-175", u"---", u"---"}},
    {u"П-35", 1460, 12, {u"Сык. К-200 Арх. Б0-140 Арх. К0-175 Арх. Б1-175 Сык. К-200", u"---", u"Сык. КБ-200 Арх. Б0-140 Арх. К0-175 Арх. Б0-175 Сык. К-200", u"---", u"---"}},
    {u"П-36", 1857, 15, {u"Сык. К-300 Арх. Б0-175 Арх. К0-200 Арх. Б0-175 Сык. К-300", u"---", u"Сык. КБ-200 Арх. Б1-175 Сык. К-300 Арх. Б0-175 Сык. К-300", u"---", u"---"}},
    {u"П-37", 2000, 17, {u"Сык. К-300 Арх. Б0-175 Сык. К-300 Арх. Б0-175 Сык. К-300", u"---", u"Сык. КБ-200 Арх. Б0-175 Сык. К-300 Арх. Б0-175 Сык. К-300", u"---", u"---"}},
};
// basecomp5 walks these rows in order and takes the first whose upper limit holds the value, so
// the limits must ascend.
const TFiveLayerEctRow kFiveLayerEct[] = {
    // 5 or less (the limit belongs to this row)
    {5, u"П-31", u"К-125 Б1-112 Кун-125 Б1-112 Кун-125"},
    // above 5, below 6
    {6, u"П-32", u"К1-140 Б1-112 Кун-125 Б1-112 Кун-125"},
    // 6 to below 7
    {7, u"П-322", u"К1-140 Б1-112 Кун-125 Б1-112 Кун-125"},
    // 7 to below 8
    {8, u"П-33", u"К0-175 Б0-125 К0-150 Б0-125 К0-175"},
    // 8 to below 10
    {10, u"П-34", u"КЕ-200 Б0-140 КЕ-200 Б0-175 К-200Сык"},
    // 10 to below 12
    {12, u"П-35", u"К-300Свет Б0-140 К0-175 Б0-175 К0-250"},
    // 12 to below 15
    {15, u"П-36", u"К0-300Свет Б0-140 К-300Свет Б0-175 К-300Свет"},
    // 15 to below 17
    {17, u"П-37", u""},
};
// Three-layer and five-layer grades share one table; findGrade returns the first exact match. Each
// Upper sits just below the next grade's Lower (298.99 before 299), so the intervals do not
// overlap.
const TGradeValues kRingCrush[] = {
    {u"Т-21", 100, 199.5, 298.99},
    {u"Т-22", 299, 350.5, 401.99},
    {u"Т-231", 402, 421.5, 440.99},
    {u"Т-232", 441, 460.5, 479.99},
    {u"Т-233", 480, 493, 505.99},
    {u"Т-241", 506, 525.5, 544.99},
    {u"Т-242", 545, 564.5, 583.99},
    {u"Т-243", 584, 597, 609.99},
    {u"Т-251", 610, 629.5, 648.99},
    {u"Т-252", 649, 668.5, 687.99},
    {u"Т-253", 688, 701, 713.99},
    {u"Т-261", 714, 733.5, 752.99},
    {u"Т-262", 753, 772.5, 791.99},
    {u"Т-263", 792, 805, 817.99},
    {u"Т-271", 818, 837.5, 856.99},
    {u"Т-272", 857, 876.5, 895.99},
    {u"Т-273", 896, 948, 1000},
    {u"П-31", 500, 594, 687.99},
    {u"П-32", 688, 818, 947.99},
    {u"П-33", 948, 1078, 1207.99},
    {u"П-34", 1208, 1334, 1459.99},
    {u"П-35", 1460, 1658.5, 1856.99},
    {u"П-36", 1857, 1928.5, 2000},
};
// Five-layer grades only, by edge crush resistance in kN/m, for ect_from_mrk and its upper-limit
// variant.
const TGradeValues kEct[] = {
    {u"П-31", 4, 4.5, 4.9999},
    {u"П-32", 5, 5.5, 5.9999},
    {u"П-322", 6, 6.5, 6.9999},
    {u"П-33", 7, 7.5, 7.9999},
    {u"П-34", 8, 9, 9.9999},
    {u"П-35", 10, 11, 11.9999},
    {u"П-36", 12, 13.5, 14.9999},
    {u"П-37", 15, 16, 16.9999},
};
// clang-format on

// Row of a scale that holds the value: the last row whose lower limit the value reaches.
// A value below every limit (or not a number) takes the first row.
qsizetype scaleRow(std::span<const TGradeScaleRow> scale, double value, bool byEct)
{
    // The loop starts at 1, so the first row's limits are never read. For 450 by ring crush on the
    // three-layer scale, 299, 402 and 441 are reached and 480 is not, giving row 3, "Т-232".
    qsizetype row = 0;
    for (qsizetype i = 1; i < qsizetype(scale.size()); ++i) {
        const double lower = byEct ? scale[i].EctLower : scale[i].RingLower;
        // Written as a negated comparison so that NaN fails it and stops the walk at once.
        if (!(value >= lower))
            break;
        row = i;
    }
    return row;
}

const TGradeValues *findGrade(std::span<const TGradeValues> table, const QString &mark, QString &normalized)
{
    // The normalised text goes back through the out-parameter even when no row matches, so callers
    // can name it in their error message.
    NormalizeGrade(mark, normalized);
    for (const TGradeValues &row : table)
        if (normalized == QStringView(row.Grade))
            return &row;
    return nullptr;
}

QString missingGradeMessage()
{
    return QStringLiteral("Указанная марка гофрокартона отсутствует в базе!");
}

QString missingGradeMessage(const QString &normalized)
{
    return QStringLiteral("Указанная марка гофрокартона отсутствует в базе: ") + normalized;
}

} // namespace

// The spans view the static tables, so they stay valid for the whole run.
std::span<const TGradeScaleRow> ThreeLayerScale() { return kThreeLayer; }
std::span<const TGradeScaleRow> FiveLayerScale() { return kFiveLayer; }
std::span<const TFiveLayerEctRow> FiveLayerEctScale() { return kFiveLayerEct; }
std::span<const TGradeValues> RingCrushByGrade() { return kRingCrush; }
std::span<const TGradeValues> EctByGrade() { return kEct; }

namespace {

// Grade and base composition of the scale row that holds the value, by board type and colour.
void gradeFromScale(const TStressEngine &engine, double value, bool byEct, QString &bk, QString &m)
{
    std::span<const TGradeScaleRow> scale;
    // A board type other than 0 or 1 returns before any assignment, leaving both outputs
    // unchanged.
    if (engine.RadioGroup6.ItemIndex == 0)
        scale = ThreeLayerScale();
    else if (engine.RadioGroup6.ItemIndex == 1)
        scale = FiveLayerScale();
    else
        return;
    const qsizetype row = scaleRow(scale, value, byEct);
    m = QString::fromUtf16(scale[row].Grade);
    const qint32 colour = engine.RadioGroup8.ItemIndex;
    // An out-of-range colour leaves bk as it was, except on the weakest three-layer row, which
    // gets "---".
    if (colour >= 0 && colour <= 4)
        bk = QString::fromUtf16(scale[row].Compositions[colour]);
    else if (scale.data() == kThreeLayer && row == 0)
        bk = QStringLiteral("---"); // the weakest grade has no composition in other colours
}

} // namespace

// Ring-crush sum in, grade and composition out; the ECT variant below differs only by the scale
// column it reads.
void TStressEngine::basecomp(double ctk, QString &bk, QString &m)
{
    gradeFromScale(*this, ctk, false, bk, m);
}

void TStressEngine::basecomp_ect(double ect, QString &bk, QString &m)
{
    gradeFromScale(*this, ect, true, bk, m);
}

void TStressEngine::basecomp5(double ect, QString &bk, QString &m)
{
    for (qsizetype i = 0; i < qsizetype(std::size(kFiveLayerEct)); ++i) {
        const TFiveLayerEctRow &row = kFiveLayerEct[i];
        // Only the first row includes its limit: 5 gives "П-31", 5.5 gives "П-32", and 6 fails
        // both "<= 5" and "< 6" and gives "П-322". A NaN matches no row.
        if (i == 0 ? ect <= row.EctUpper : ect < row.EctUpper) {
            m = QString::fromUtf16(row.Grade);
            bk = QString::fromUtf16(row.Composition);
            return;
        }
    }
    // 17 kN/m and above: no grade of this scale; the outputs stay as they were.
}

// Unknown names throw with the generic message; the "_up" variants name the normalised grade
// instead.
double TStressEngine::ctk_from_mark(const QString &mark)
{
    QString grade;
    const TGradeValues *row = findGrade(RingCrushByGrade(), mark, grade);
    if (!row)
        throw EInvalidArgument(missingGradeMessage());
    // CheckBox9 chooses the interval's lower limit over its middle: for "Т-22" that is 299 rather
    // than 350.5.
    return CheckBox9.Checked ? row->Lower : row->Middle;
}

double TStressEngine::ctk_from_mark_up(const QString &mark)
{
    QString grade;
    const TGradeValues *row = findGrade(RingCrushByGrade(), mark, grade);
    if (!row)
        throw EInvalidArgument(missingGradeMessage(grade));
    return row->Upper;
}

double TStressEngine::ect_from_mrk(const QString &mark)
{
    QString grade;
    const TGradeValues *row = findGrade(EctByGrade(), mark, grade);
    if (!row)
        throw EInvalidArgument(missingGradeMessage());
    return CheckBox9.Checked ? row->Lower : row->Middle;
}

double TStressEngine::ect_from_mrk_up(const QString &mark)
{
    QString grade;
    const TGradeValues *row = findGrade(EctByGrade(), mark, grade);
    if (!row)
        throw EInvalidArgument(missingGradeMessage(grade));
    return row->Upper;
}

QStringList KnownGrades(int boardType)
{
    QStringList grades;
    // Board type 0 keeps the ring-crush rows whose name begins with "Т", the 17 three-layer
    // grades. Any other type lists all 8 ECT grades, in table order.
    if (boardType == 0) {
        for (const TGradeValues &row : RingCrushByGrade())
            if (QStringView(row.Grade).startsWith(u'Т'))
                grades << QString::fromUtf16(row.Grade);
    } else {
        for (const TGradeValues &row : EctByGrade())
            grades << QString::fromUtf16(row.Grade);
    }
    return grades;
}

QString GradeSuggestion(const QString &typed, int boardType)
{
    using namespace Qt::StringLiterals;
    const QStringList known = KnownGrades(boardType);
    QString grade;
    NormalizeGrade(typed, grade);
    // An exact match needs no suggestion and returns an empty string.
    if (known.contains(grade))
        return QString();
    QStringList alike;
    // An empty name would be a prefix of every grade, so it skips the prefix search and falls to
    // the range.
    if (!grade.isEmpty())
        for (const QString &k : known)
            if (k.startsWith(grade))
                alike << k;
    // A handful of names fits beside the box; more would not.
    constexpr qsizetype Few = 6;
    // "Т-23" matches three grades and yields "Т-23x: Т-231, Т-232, Т-233". "Т-2" matches all 17
    // three-layer grades, which is more than Few, so it yields the range.
    if (!alike.isEmpty() && alike.size() <= Few)
        return grade + u"x: "_s + alike.join(u", "_s);
    // Both lists from KnownGrades are non-empty, so first() and last() always have an element.
    return known.first() + u" … "_s + known.last();
}
