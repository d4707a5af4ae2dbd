/*
 * Checks ValidateInputs against a table of cases. Each case runs on a fresh test engine with the
 * built-in tables and defaults: paper rows are edited first, then the case's papers are selected,
 * then named slots get their values. The validator then runs for one calculation or for a series.
 * A case passes when the validator throws EInvalidArgument with exactly the expected message, or
 * throws nothing when no message is given. The other tests check four things: the layer count is
 * stored before a later rule fails, two free texts are limited to 1000 characters, CheckInRange
 * reads a decimal comma, and TryReadInteger parses integers strictly.
 */
#include "StressTestEngine.h"

#include "StressErrors.h"
#include "StressValidation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One change to a paper row before selection. The row is found by its ID field and the value is
// written through SetValue, so an invalid QVariant writes a null.
struct TPaperEdit
{
    int id;
    const char16_t *field;
    QVariant value; // invalid: null
};

// One validation scenario. The cases are independent and each builds its own engine, so their
// order in the table only affects the order of reported failures.
struct TCase
{
    // Used only as the SCOPED_TRACE label, so a failing expectation names its case.
    const char *rule;
    std::vector<std::pair<const char16_t *, const char16_t *>> values; // slot name, value
    std::vector<int> papers;                                          // selected paper IDs
    std::vector<TPaperEdit> edits;
    // Second argument of ValidateInputs. The 39.1 and 41.3.7 messages appear only in cases where
    // it is true, while 39.2 with the same reverse-task box gives another message when it is
    // false.
    bool series;
    const char16_t *message; // nullptr: passes
};

// Slot values by control kind: text boxes take the text, radio groups the index, check boxes
// 0 or 1; PalletL and PalletB a number.
void setSlot(TStressEngine &e, const QString &name, const QString &value)
{
    if (name == u"PalletL")
        e.PalletL = value.toDouble();
    else if (name == u"PalletB")
        e.PalletB = value.toDouble();
    else if (name.startsWith(u"Edit"))
        e.Slot(name)->Text = value;
    else if (name.startsWith(u"RadioGroup"))
        e.Slot(name)->ItemIndex = value.toInt();
    else
        e.Slot(name)->Checked = value == u"1";
}

const QString Max = u" .. 1.79769313486232E308"_s;

// clang-format off
// Five-layer CE board with the grade by ECT: a valid five-layer setting.
#define FIVE {u"RadioGroup6", u"1"}, {u"RadioGroup3", u"2"}, {u"RadioGroup10", u"1"}
// Several cases pin down precedence as well as messages. With the reverse task checked, "39 skips
// 36 and 40" passes even with 200 pallets and a zero pallet length. The 36 cases, per their names,
// reach 260 layers with 26 pallets, past the 255 limit, and 250 with 25, within it. "5 comma"
// shows that a decimal comma is accepted in a range field.
const TCase Cases[] = {
    {"defaults pass", {}, {}, {}, false, nullptr},
    {"defaults pass a series", {}, {}, {}, true, nullptr},
    {"1", {{u"Edit1", u"0"}}, {}, {}, false, u"Длина, мм: допустимый диапазон 1E-6 .. 1.79769313486232E308"},
    {"2", {{u"Edit2", u"x"}}, {}, {}, false, u"Ширина, мм: требуется число."},
    {"3", {{u"Edit3", u"-1"}}, {}, {}, false, u"Высота, мм: допустимый диапазон 1E-6 .. 1.79769313486232E308"},
    {"4", {{u"Edit4", u""}}, {}, {}, false, u"Высота гофра, мм: требуется число."},
    {"5", {{u"Edit8", u"101"}}, {}, {}, false, u"Влажность, %: допустимый диапазон 0 .. 100"},
    {"5 comma", {{u"Edit8", u"99,5"}}, {}, {}, false, nullptr},
    {"6", {{u"Edit6", u"x"}}, {}, {}, false, u"Масса, кг: требуется число."},
    {"7", {{u"Edit7", u"-1"}}, {}, {}, false, u"Несущая способность продукта, Н: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"8", {{u"Edit9", u"-0.5"}}, {}, {}, false, u"Площадь свеса, мм²: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"9", {{u"Edit10", u"a"}}, {}, {}, false, u"Межклапанный зазор, мм: требуется число."},
    {"10", {{u"Edit11", u"-1"}}, {}, {}, false, u"Расстояние между ящиками, мм: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"11 -2", {{u"Edit12", u"-2"}}, {}, {}, false, u"Срок хранения: целое число дней от 0 или -1 (не указан)."},
    {"11 fraction", {{u"Edit12", u"3.5"}}, {}, {}, false, u"Срок хранения: целое число дней от 0 или -1 (не указан)."},
    {"11 -1", {{u"Edit12", u"-1"}}, {}, {}, false, nullptr},
    {"12", {{u"Edit13", u"-1"}}, {}, {}, false, u"Запас ECT: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"13", {{u"Edit14", u"x"}}, {}, {}, false, u"Дополнительный ECT: требуется число."},
    {"14", {{u"Edit15", u"-1"}}, {}, {}, false, u"Запас процесса: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"15", {{u"Edit17", u"x"}}, {}, {}, false, u"Доставка, км: требуется число."},
    {"16", {{u"Edit18", u"0"}}, {}, {}, false, u"Высота штабеля, мм: допустимый диапазон 1E-6 .. 1.79769313486232E308"},
    {"17", {{u"Edit35", u"-1"}}, {}, {}, false, u"Масса поддона, кг: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"18", {{u"Edit36", u"-1"}}, {}, {}, false, u"Заданный BCT, Н: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"19", {{u"Edit19", u"x"}}, {}, {}, false, u"СКО влажности: требуется число."},
    {"20", {{u"Edit20", u"x"}}, {}, {}, false, u"СКО свеса: требуется число."},
    {"21", {{u"Edit21", u"x"}}, {}, {}, false, u"СКО расстояния: требуется число."},
    {"22", {{u"Edit22", u"x"}}, {}, {}, false, u"Вариабельность числа слоёв: требуется число."},
    {"23", {{u"Edit23", u"x"}}, {}, {}, false, u"СКО зазора: требуется число."},
    {"24", {{u"Edit24", u"x"}}, {}, {}, false, u"СКО массы: требуется число."},
    {"25", {{u"Edit25", u"x"}}, {}, {}, false, u"СКО несущей способности: требуется число."},
    {"26", {{u"Edit26", u"x"}}, {}, {}, false, u"СКО срока хранения: требуется число."},
    {"27", {{u"Edit27", u"x"}}, {}, {}, false, u"СКО запаса ECT: требуется число."},
    {"28", {{u"Edit28", u"x"}}, {}, {}, false, u"СКО процесса: требуется число."},
    {"29", {{u"Edit29", u"x"}}, {}, {}, false, u"СКО дополнительного ECT: требуется число."},
    {"30", {{u"Edit30", u"-1"}}, {}, {}, false, u"СКО высоты гофра: допустимый диапазон 0 .. 1.79769313486232E308"},
    {"31 zero", {{u"Edit32", u"0"}}, {}, {}, false, u"Количество испытаний: целое число от 1 до 10000."},
    {"31 above", {{u"Edit32", u"10001"}}, {}, {}, false, u"Количество испытаний: целое число от 1 до 10000."},
    {"32", {{u"Edit31", u"1"}}, {}, {}, false, u"Уровень значимости: допустимый диапазон 1E-6 .. 0.999999999"},
    {"33", {{u"RadioGroup11", u"1"}, {u"Edit31", u"0.5"}}, {}, {}, false, u"Общий уровень значимости должен превышать 0.5."},
    {"33 own level", {{u"RadioGroup11", u"0"}, {u"Edit31", u"0.5"}}, {}, {}, false, nullptr},
    {"34", {{u"Edit34", u"256"}}, {}, {}, false, u"Количество поддонов: целое число 1..255."},
    {"35", {{u"Edit5", u"201"}}, {}, {}, false, u"Количество слоёв: целое число 1..200."},
    {"36 260 layers", {{u"Edit34", u"26"}}, {}, {}, false, u"Число слоёв выходит за диапазон Byte исходного алгоритма (1..255 с учётом поддонов)."},
    {"36 250 layers", {{u"Edit34", u"25"}}, {}, {}, false, nullptr},
    {"36 fixed", {{u"CheckBox7", u"1"}, {u"Edit5", u"200"}, {u"Edit34", u"2"}}, {}, {}, false, u"Число слоёв выходит за диапазон Byte исходного алгоритма (1..255 с учётом поддонов)."},
    {"37", {{u"RadioGroup6", u"1"}, {u"RadioGroup3", u"0"}}, {}, {}, false, u"Тип и профиль гофрокартона не согласованы."},
    {"37 three-layer CB", {{u"RadioGroup3", u"3"}}, {}, {}, false, u"Тип и профиль гофрокартона не согласованы."},
    {"38", {{u"RadioGroup6", u"1"}, {u"RadioGroup3", u"2"}, {u"RadioGroup10", u"0"}}, {}, {}, false, u"Для пятислойного картона исходная CTK2 не определена. Выберите определение марки по ECT."},
    {"39.1", {{u"CheckBox8", u"1"}}, {}, {}, true, u"В исходном модуле статистика выполняет прямую задачу. Снимите флажок обратной задачи."},
    {"39.2", {{u"CheckBox8", u"1"}, {u"Edit6", u"0"}}, {}, {}, false, u"Для обратной задачи масса должна быть больше нуля."},
    {"39.3 five-layer grade", {{u"CheckBox8", u"1"}, {u"Edit16", u"п 32"}}, {}, {}, false, u"Марка п 32 относится к пятислойному картону. Выберите пятислойный тип и профиль CE/CB."},
    {"39.3 three-layer grade", {{u"CheckBox8", u"1"}, FIVE, {u"Edit16", u"Т-22"}}, {}, {}, false, u"Марка Т-22 относится к трёхслойному картону. Выберите трёхслойный тип и профиль B/C либо укажите марку П для пятислойного картона."},
    {"39.4", {{u"CheckBox8", u"1"}, {u"Edit16", u"Т-99"}}, {}, {}, false, u"Указанная марка гофрокартона отсутствует в базе!"},
    {"39 skips 36 and 40", {{u"CheckBox8", u"1"}, {u"Edit34", u"200"}, {u"PalletL", u"0"}}, {}, {}, false, nullptr},
    {"40.1", {{u"PalletB", u"0"}}, {}, {}, false, u"Задайте положительные размеры поддона."},
    {"40.2", {{u"Edit1", u"1300"}, {u"Edit2", u"1100"}}, {}, {}, false, u"Ящик не помещается на заданном поддоне: ящик 1300 × 1100 мм больше поддона 1200 × 1000 мм."},
    {"40.2 huge", {{u"Edit1", u"1e308"}}, {}, {}, false, u"Ящик не помещается на заданном поддоне: ящик 1E308 × 190 мм больше поддона 1200 × 1000 мм."},
    {"41.1", {{u"CheckBox3", u"1"}}, {}, {}, false, u"Выберите сырьё для заданной композиции."},
    {"41.2", {{u"CheckBox3", u"1"}, FIVE}, {30}, {}, false, u"Выберите оборудование для расчёта SCT."},
    {"41.3.1", {{u"CheckBox3", u"1"}}, {30, 79}, {{30, u"RCT", 200.0}, {79, u"TypeRaw", u""_s}}, false, u"У выбранного сырья не указан поддерживаемый тип. Удалите незаполненные строки из композиции и выберите сырьё."},
    {"41.3.2", {{u"CheckBox3", u"1"}}, {30}, {{30, u"WUvar", -1.0}}, false, u"СКО сырья не может быть отрицательным: WUvar"},
    {"41.3.3", {{u"CheckBox3", u"1"}}, {30}, {{30, u"KGof", QVariant()}}, false, u"Для выбранного сырья не задано количество слоёв KGof."},
    {"41.3.4 SCT", {{u"CheckBox3", u"1"}, FIVE, {u"RadioGroup9", u"0"}}, {30}, {}, false, u"Для выбранного сырья не задан SCT."},
    {"41.3.4 RCT", {{u"CheckBox3", u"1"}}, {30}, {{30, u"RCT", QVariant()}}, false, u"Для выбранного сырья не задан RCT."},
    // the catalogue's papers come with RCT 0 and no SCT: 0 counts as not given
    {"41.3.4 RCT 0", {{u"CheckBox3", u"1"}}, {30}, {}, false, u"Для выбранного сырья не задан RCT."},
    {"41.3.4 SCT 0", {{u"CheckBox3", u"1"}, FIVE, {u"RadioGroup9", u"0"}}, {30}, {{30, u"SCT", 0.0}}, false, u"Для выбранного сырья не задан SCT."},
    {"41.3.5", {{u"CheckBox3", u"1"}}, {30}, {{30, u"RCT", 200.0}, {30, u"KGof", -1.0}}, false, u"KGof не может быть отрицательным."},
    {"41.3.6 SCT", {{u"CheckBox3", u"1"}, FIVE, {u"RadioGroup9", u"0"}}, {30}, {{30, u"SCT", -1.0}}, false, u"SCT не может быть отрицательным."},
    {"41.3.6 mass", {{u"CheckBox3", u"1"}}, {30}, {{30, u"RCT", 200.0}, {30, u"WgtUnit", QVariant()}}, false, u"У выбранного сырья не задана масса 1 м²."},
    {"41.3.6 negative", {{u"CheckBox3", u"1"}}, {30}, {{30, u"RCT", -5.0}}, false, u"RCT и масса сырья не могут быть отрицательными."},
    {"41.3.7 three-layer", {{u"CheckBox3", u"1"}}, {30}, {{30, u"RCT", 200.0}, {30, u"RCTvar", QVariant()}}, true, u"Для статистики задайте СКО RCT и веса (0 для постоянного значения)."},
    {"41.3.7 five-layer", {{u"CheckBox3", u"1"}, FIVE, {u"RadioGroup9", u"0"}}, {30}, {{30, u"SCT", 5.0}}, true, u"Для статистики задайте СКО SCT (0 для постоянного значения)."},
    {"41 lower-case types pass", {{u"CheckBox3", u"1"}}, {30, 79, 123}, {{30, u"RCT", 200.0}, {79, u"RCT", 150.0}, {123, u"RCT", 150.0}}, true, nullptr},
};
#undef FIVE
// clang-format on

TEST(ValidationTest, RulesInOrderWithTheirMessages)
{
    // A new TTestEngine per case means a new temporary user folder and data store, so edits and
    // selections never carry over.
    for (const TCase &c : Cases) {
        SCOPED_TRACE(c.rule);
        TTestEngine t;
        // Edits come before selection. SetPaper lifts the filter while searching and restores it
        // afterwards, so any row can be edited whatever is currently shown.
        for (const TPaperEdit &edit : c.edits)
            t.SetPaper(edit.id, edit.field, edit.value);
        // With an empty list no row is marked. The call only switches on the Sel = True filter, so
        // cases without papers run with just the rows the data already marks as selected.
        t.SelectPapers({});
        // One call per ID. Each call lifts the filter, marks the row and filters again, so the
        // marks accumulate across calls.
        for (const int id : c.papers)
            t.SelectPapers({id});
        for (const auto &[name, value] : c.values)
            setSlot(t.Engine, QString::fromUtf16(name), QString::fromUtf16(value));
        // Only EInvalidArgument is caught here. Any other exception escapes the loop and fails the
        // test as a whole.
        try {
            ValidateInputs(t.Engine, c.series);
            // Reached only when nothing was thrown. The streamed word marks the failure as an
            // unexpected pass.
            EXPECT_EQ(c.message, nullptr) << "passed";
        } catch (const EInvalidArgument &e) {
            // ASSERT returns from the whole test, so an unexpected rejection stops the remaining
            // cases. The streamed text shows what the validator said.
            ASSERT_NE(c.message, nullptr) << e.message().toStdString();
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
}

// The layer text with surrounding spaces must be read into UpDown1.Position as 7 even though the
// zero pallet length makes a later rule throw.
TEST(ValidationTest, SetsTheLayerCountEvenWhenALaterRuleFails)
{
    TTestEngine t;
    t.Engine.Edit5.Text = u" 7 "_s;
    t.Engine.PalletL = 0;
    EXPECT_THROW(ValidateInputs(t.Engine, false), EInvalidArgument);
    EXPECT_EQ(t.Engine.UpDown1.Position, 7);
}

// Exactly 1000 characters pass in both fields, and one more character fails. Each field is
// restored before the next one is tried, so only one text is ever too long.
TEST(ValidationTest, FreeTextsOfTheBoxHoldAThousandCharacters)
{
    TTestEngine t;
    t.Engine.Edit33.Text = QString(1000, u'я');
    t.Engine.Edit16.Text = QString(1000, u'Т');
    EXPECT_NO_THROW(ValidateInputs(t.Engine, false));
    for (const auto &[slot, message] : {std::pair{&t.Engine.Edit33, u"Описание ящика длиннее 1000 символов."_s},
                                        std::pair{&t.Engine.Edit16, u"Марка картона длиннее 1000 символов."_s}}) {
        const QString kept = slot->Text;
        slot->Text += u' ';
        try {
            ValidateInputs(t.Engine, false);
            // ADD_FAILURE rather than FAIL, so the loop still restores the text and goes on to the
            // other field.
            ADD_FAILURE() << message.toStdString() << " passed";
        } catch (const EInvalidArgument &e) {
            EXPECT_EQ(e.message(), message);
        }
        slot->Text = kept;
    }
}

// The comma is read as the decimal separator: 0,5 lies inside 0..1, and 1,5 lies outside it and
// throws.
TEST(ValidationTest, RangeCheckReadsTheUsersDecimalComma)
{
    EXPECT_NO_THROW(CheckInRange(u"0,5"_s, u"x"_s, 0, 1));
    EXPECT_THROW(CheckInRange(u"1,5"_s, u"x"_s, 0, 1), EInvalidArgument);
}

// Surrounding spaces and a plus sign are accepted, and the full qint32 range is readable.
// 2147483648, one past the maximum, is rejected, as are fractions, exponents, trailing letters, a
// lone sign and empty text. The minimum is written as -2147483647 - 1 because the literal
// 2147483648 does not fit in int before negation.
TEST(ValidationTest, IntegerText)
{
    // clang-format off
    const struct { const char16_t *text; bool ok; qint32 value; } cases[] = {
        {u"12", true, 12}, {u" -1 ", true, -1}, {u"+5", true, 5}, {u"2147483647", true, 2147483647},
        {u"-2147483648", true, -2147483647 - 1}, {u"2147483648", false, 0}, {u"3.5", false, 0},
        {u"1e3", false, 0}, {u"", false, 0}, {u"-", false, 0}, {u"12a", false, 0},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The value is compared only when parsing succeeds. What v holds after a failed read is
        // left unchecked.
        qint32 v = 0;
        EXPECT_EQ(TryReadInteger(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

} // namespace
