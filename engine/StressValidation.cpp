/*
 * Checks the form's inputs before a calculation or a series, and supplies the integer parsing and
 * step rounding used with them. Every check throws EInvalidArgument at the first failure, so the
 * order of the checks decides which message is shown. ValidateInputs checks the edit fields, works
 * out the layers per pallet as the series does, then tests the profile, the inverse-task grade and
 * the pallet fit. When a composition is chosen, it last walks the raw catalogue in
 * checkComposition. It also copies the fixed layer count into UpDown1, which the series reads.
 */
#include "StressValidation.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressPallet.h"

#include <cfloat>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Lower bound for sizes that must be above zero; CheckInRange keeps both bounds inclusive, so 0
// itself is rejected.
constexpr double Epsilon = 0.000001;
constexpr double MaxDouble = DBL_MAX;

[[noreturn]] void fail(const QString &message)
{
    throw EInvalidArgument(message);
}

// A text that is no integer and one outside low..high raise the same message. The value is
// returned so that the caller can reuse it.
qint32 integerRule(const QString &text, qint64 low, qint64 high, const QString &message)
{
    qint32 v = 0;
    if (!TryReadInteger(text, v) || v < low || v > high)
        fail(message);
    return v;
}

// Only these two types, compared without regard to case, count as layers; any other type fails the
// composition, an empty one included.
bool isLayerType(const QString &type)
{
    return type.compare(u"Бумага для гофрирования"_s, Qt::CaseInsensitive) == 0
           || type.compare(u"Картон для плоских слоев"_s, Qt::CaseInsensitive) == 0;
}

// The selected papers of a composition, as the caller exposes the paper catalogue.
void checkComposition(TStressEngine &e, bool Series)
{
    TClientDataset &raw = e.fdm->Raw;
    if (raw.IsEmpty())
        fail(u"Выберите сырьё для заданной композиции."_s);
    // Three-layer board is checked for RCT and mass. Five-layer board is checked for SCT and needs
    // an equipment choice.
    const bool threeLayer = e.RadioGroup6.ItemIndex == 0;
    if (e.RadioGroup6.ItemIndex == 1 && e.RadioGroup9.ItemIndex < 0)
        fail(u"Выберите оборудование для расчёта SCT."_s);
    raw.CheckBrowseMode();
    for (raw.First(); !raw.Eof(); raw.Next()) {
        if (!isLayerType(raw.FieldByName(u"TypeRaw").AsString()))
            fail(u"У выбранного сырья не указан поддерживаемый тип. Удалите незаполненные строки из композиции и выберите сырьё."_s);
        // Spreads may be empty here; only a series demands them.
        for (const QStringView name : {u"RCTvar", u"WUvar", u"SCTVar"}) {
            const TField f = raw.FieldByName(name);
            if (!f.IsNull() && f.AsFloat() < 0)
                fail(u"СКО сырья не может быть отрицательным: "_s + f.FieldName());
        }
        const TField kgof = raw.FieldByName(u"KGof");
        const TField sct = raw.FieldByName(u"SCT");
        const TField rct = raw.FieldByName(u"RCT");
        const TField mass = raw.FieldByName(u"WgtUnit");
        if (kgof.IsNull())
            fail(u"Для выбранного сырья не задано количество слоёв KGof."_s);
        // A value of 0 is how the catalogue leaves a strength it does not know: the board
        // would come out with (nearly) no strength at all.
        if (!threeLayer && (sct.IsNull() || sct.AsFloat() == 0))
            fail(u"Для выбранного сырья не задан SCT."_s);
        if (threeLayer && (rct.IsNull() || rct.AsFloat() == 0))
            fail(u"Для выбранного сырья не задан RCT."_s);
        // The sign checks come after the null and 0 tests, so a zero RCT or SCT is reported as not
        // given, and only a negative one reaches them.
        if (kgof.AsFloat() < 0)
            fail(u"KGof не может быть отрицательным."_s);
        if (!threeLayer) {
            if (sct.AsFloat() < 0)
                fail(u"SCT не может быть отрицательным."_s);
        } else {
            if (mass.IsNull())
                fail(u"У выбранного сырья не задана масса 1 м²."_s);
            if (rct.AsFloat() < 0 || mass.AsFloat() < 0)
                fail(u"RCT и масса сырья не могут быть отрицательными."_s);
        }
        // A series draws around each value, so the spreads must exist; 0 keeps a value constant.
        if (Series) {
            if (threeLayer && (raw.FieldByName(u"RCTvar").IsNull() || raw.FieldByName(u"WUvar").IsNull()))
                fail(u"Для статистики задайте СКО RCT и веса (0 для постоянного значения)."_s);
            if (!threeLayer && raw.FieldByName(u"SCTVar").IsNull())
                fail(u"Для статистики задайте СКО SCT (0 для постоянного значения)."_s);
        }
    }
}

} // namespace

// Accepts surrounding whitespace, one optional sign and at least one ASCII digit, and nothing
// else. "+", "" and "1.0" fail, and " -07 " gives -7. value is written only on success.
bool TryReadInteger(const QString &text, qint32 &value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    if (i == t.size())
        return false;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
        // Stopping once the magnitude passes 2^31 keeps the 64-bit sum from overflowing. The extra
        // 1 lets "-2147483648" through, while "2147483648" passes here and fails the range test
        // below.
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(v);
    return true;
}

qint32 ReadInteger(const QString &text)
{
    qint32 v = 0;
    if (!TryReadInteger(text, v))
        throw EConvertError(u"'"_s + text + u"' is not a valid integer value"_s);
    return v;
}

// With step 0.5, 1.25 is 2.5 steps, which rounds to 2, giving 1.0; 1.75 is 3.5 steps, which rounds
// to 4, giving 2.0.
double RoundToStep(double x, double step)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode
    return std::nearbyint(x / step) * step;
}

QString StepText(double x, double step)
{
    return NumberText(RoundToStep(x, step));
}

QString RoundedIntegerText(double x)
{
    return NumberText(std::nearbyint(x));
}

// Any std::exception from ReadNumber becomes a message that names the field.
void CheckInRange(const QString &text, const QString &name, double low, double high)
{
    double v = 0;
    try {
        v = ReadNumber(text);
    } catch (const std::exception &) {
        fail(name + u": требуется число."_s);
    }
    if (v < low || v > high)
        fail(name + u": допустимый диапазон "_s + NumberText(low) + u" .. "_s + NumberText(high));
}

void CheckNotNegative(const QString &text, const QString &name)
{
    CheckInRange(text, name, 0, MaxDouble);
}

// Counts the UTF-16 code units of the QString.
void CheckTextLength(const QString &text, const QString &name)
{
    if (text.size() > MaxBoxTextLength)
        fail(name + u" длиннее "_s + QString::number(MaxBoxTextLength) + u" символов."_s);
}

void ValidateInputs(TStressEngine &e, bool Series)
{
    const auto range = [](const TCalcValue &slot, const QString &name, double low, double high) {
        CheckInRange(slot.Text, name, low, high);
    };
    const auto notNegative = [](const TCalcValue &slot, const QString &name) {
        CheckNotNegative(slot.Text, name);
    };
    // A checked CheckBox8 selects the inverse task; several checks below hold only for the direct
    // one.
    const bool direct = !e.CheckBox8.Checked;

    CheckTextLength(e.Edit33.Text, u"Описание ящика"_s);
    CheckTextLength(e.Edit16.Text, u"Марка картона"_s);
    range(e.Edit1, u"Длина, мм"_s, Epsilon, MaxDouble);
    range(e.Edit2, u"Ширина, мм"_s, Epsilon, MaxDouble);
    range(e.Edit3, u"Высота, мм"_s, Epsilon, MaxDouble);
    range(e.Edit4, u"Высота гофра, мм"_s, Epsilon, MaxDouble);
    range(e.Edit8, u"Влажность, %"_s, 0, 100);
    notNegative(e.Edit6, u"Масса, кг"_s);
    notNegative(e.Edit7, u"Несущая способность продукта, Н"_s);
    notNegative(e.Edit9, u"Площадь свеса, мм²"_s);
    notNegative(e.Edit10, u"Межклапанный зазор, мм"_s);
    notNegative(e.Edit11, u"Расстояние между ящиками, мм"_s);
    // A whole number of days, where -1 means not given.
    integerRule(e.Edit12.Text, -1, std::numeric_limits<qint32>::max(),
                u"Срок хранения: целое число дней от 0 или -1 (не указан)."_s);
    notNegative(e.Edit13, u"Запас ECT"_s);
    notNegative(e.Edit14, u"Дополнительный ECT"_s);
    notNegative(e.Edit15, u"Запас процесса"_s);
    notNegative(e.Edit17, u"Доставка, км"_s);
    range(e.Edit18, u"Высота штабеля, мм"_s, Epsilon, MaxDouble);
    notNegative(e.Edit35, u"Масса поддона, кг"_s);
    notNegative(e.Edit36, u"Заданный BCT, Н"_s);
    notNegative(e.Edit19, u"СКО влажности"_s);
    notNegative(e.Edit20, u"СКО свеса"_s);
    notNegative(e.Edit21, u"СКО расстояния"_s);
    notNegative(e.Edit22, u"Вариабельность числа слоёв"_s);
    notNegative(e.Edit23, u"СКО зазора"_s);
    notNegative(e.Edit24, u"СКО массы"_s);
    notNegative(e.Edit25, u"СКО несущей способности"_s);
    notNegative(e.Edit26, u"СКО срока хранения"_s);
    notNegative(e.Edit27, u"СКО запаса ECT"_s);
    notNegative(e.Edit28, u"СКО процесса"_s);
    notNegative(e.Edit29, u"СКО дополнительного ECT"_s);
    notNegative(e.Edit30, u"СКО высоты гофра"_s);
    // The same limit as the sample size that Q_alpha accepts.
    integerRule(e.Edit32.Text, 1, 10000, u"Количество испытаний: целое число от 1 до 10000."_s);
    range(e.Edit31, u"Уровень значимости"_s, Epsilon, 0.999999999);
    // For an overall level, RunStatistics uses 1 - 2(1 - alpha), which is above 0 only when alpha
    // is above 0.5. For example, 0.95 becomes 0.9, and 0.5 would become 0.
    if (e.RadioGroup11.ItemIndex == 1 && !(ReadNumber(e.Edit31.Text) > 0.5))
        fail(u"Общий уровень значимости должен превышать 0.5."_s);
    const qint32 p = integerRule(e.Edit34.Text, 1, 255, u"Количество поддонов: целое число 1..255."_s);

    const double L = ReadNumber(e.Edit1.Text);
    const double B = ReadNumber(e.Edit2.Text);
    const double H = ReadNumber(e.Edit3.Text);
    const double m0 = ReadNumber(e.Edit6.Text);

    // UpDown1 gets the fixed count even when the layers come from the stack height. RunStatistics
    // reads UpDown1 when CheckBox7 is checked, so this check has to run first.
    const qint32 fixedLayers = integerRule(e.Edit5.Text, 1, 200, u"Количество слоёв: целое число 1..200."_s);
    e.UpDown1.Position = fixedLayers;

    // Layers of one pallet, from the stack height unless they are fixed.
    double layers = fixedLayers;
    // Truncated as the series does: a 1800 mm stack over 400 mm boxes gives 4 layers.
    if (!e.CheckBox7.Checked) {
        const double vertical = e.RadioGroup1.ItemIndex == 0 ? L : e.RadioGroup1.ItemIndex == 1 ? B : H;
        layers = std::trunc(ReadNumber(e.Edit18.Text) / vertical);
    }
    // The series keeps the count for all pallets in one byte, so 4 layers on 64 pallets make 256
    // and fail.
    if (direct && (layers < 1 || layers * p > 255))
        fail(u"Число слоёв выходит за диапазон Byte исходного алгоритма (1..255 с учётом поддонов)."_s);

    const bool fiveLayer = e.RadioGroup6.ItemIndex == 1;
    const qint32 profile = e.RadioGroup3.ItemIndex;
    // Three-layer board takes profiles 0 and 1; five-layer board takes profiles 2 and 3.
    const bool profileFits = fiveLayer ? (profile == 2 || profile == 3) : (profile == 0 || profile == 1);
    if (!profileFits)
        fail(u"Тип и профиль гофрокартона не согласованы."_s);

    // The direct five-layer task without a composition has to grade by ECT, which RunStatistics
    // also enforces.
    if (fiveLayer && e.RadioGroup10.ItemIndex == 0 && !e.CheckBox3.Checked && direct)
        fail(u"Для пятислойного картона исходная CTK2 не определена. Выберите определение марки по ECT."_s);

    if (!direct) {
        if (Series)
            fail(u"В исходном модуле статистика выполняет прямую задачу. Снимите флажок обратной задачи."_s);
        if (m0 <= 0)
            fail(u"Для обратной задачи масса должна быть больше нуля."_s);
        // The first letter of the normalized grade names the board type, and it must match the one
        // chosen.
        QString g;
        NormalizeGrade(e.Edit16.Text, g);
        if (e.RadioGroup6.ItemIndex == 0 && g.startsWith(u'П'))
            fail(u"Марка "_s + e.Edit16.Text
                 + u" относится к пятислойному картону. Выберите пятислойный тип и профиль CE/CB."_s);
        if (e.RadioGroup6.ItemIndex == 1 && g.startsWith(u'Т'))
            fail(u"Марка "_s + e.Edit16.Text
                 + u" относится к трёхслойному картону. Выберите трёхслойный тип и профиль B/C либо укажите марку П для пятислойного картона."_s);
        // The lookup runs only to show that the grade exists. Its result is dropped, and any
        // EStressError from it becomes one message.
        try {
            if (e.RadioGroup6.ItemIndex != 0)
                e.ect_from_mrk(e.Edit16.Text);
            else
                e.ctk_from_mark(e.Edit16.Text);
        } catch (const EStressError &) {
            fail(u"Указанная марка гофрокартона отсутствует в базе!"_s);
        }
    }

    if (direct) {
        if (e.PalletL <= 0 || e.PalletB <= 0)
            fail(u"Задайте положительные размеры поддона."_s);
        double rows = 0;
        // The total height of the layers is passed as the stack height of one pallet, as the
        // series does.
        const qint64 c = e.PalletCounter.Count(e.PalletL, e.PalletB, layers * H, L, B, H, rows);
        if (c <= 0) // nothing fits: the footprint is larger than the pallet either way round
            fail(u"Ящик не помещается на заданном поддоне: ящик %1 × %2 мм больше поддона %3 × %4 мм."_s.arg(
                NumberText(L), NumberText(B), NumberText(e.PalletL), NumberText(e.PalletB)));
    }

    // Comes last, after every form field, and leaves the catalogue cursor past the last row.
    if (e.CheckBox3.Checked)
        checkComposition(e, Series);
}
