/*
 * Builds the fixed design tables of the main window: its pages, every control with its caption and
 * design value, the grid columns and a few standalone captions. Small factory helpers make a
 * control of one kind. Wrapper helpers each set one or two layout fields on a copy, so a table
 * entry nests them, as in inGroup(edit(...), sizes, Frame). Each table is a function-local static
 * built on its first use and returned by reference. FindDesignControl, RadioItemCount and
 * ClampRadioIndex all search the one control list, so the pointers they hand out stay valid for
 * the program's life.
 */
#include "StressDesign.h"

using namespace Qt::StringLiterals;

namespace {

// Sets only the four fields every kind shares; the rest keep the struct defaults, such as
// DesignIndex -1, Column 0 and GroupStyle None.
TDesignControl make(const QString &name, TDesignKind kind, int page, const QString &caption)
{
    TDesignControl c;
    c.Name = name;
    c.Kind = kind;
    c.Page = page;
    c.Caption = caption;
    return c;
}

// The deviation argument only names the companion "СКО" box, which needs its own deviation() entry
// in the table; nothing here checks that the named entry exists.
TDesignControl edit(const QString &name, int page, const QString &caption, const QString &design,
                    const QString &unit = QString(), const QString &deviation = QString())
{
    TDesignControl c = make(name, TDesignKind::Edit, page, caption);
    c.DesignText = design;
    c.Unit = unit;
    c.Deviation = deviation;
    return c;
}

// A deviation box is an ordinary Edit with design text "0" and no Deviation of its own. Its
// caption is the same text DeviationCaption returns, so the two must change together.
TDesignControl deviation(const QString &name, int page, const QString &unit)
{
    TDesignControl c = make(name, TDesignKind::Edit, page, u"СКО"_s);
    c.DesignText = u"0"_s;
    c.Unit = unit;
    return c;
}

// design is an index into items. -1, as RadioGroup9 uses, starts with no item selected; nothing
// here checks that the index lies inside items.
TDesignControl radio(const QString &name, int page, const QString &caption, const QStringList &items,
                     int design)
{
    TDesignControl c = make(name, TDesignKind::RadioGroup, page, caption);
    c.Items = items;
    c.DesignIndex = design;
    return c;
}

TDesignControl check(const QString &name, int page, const QString &caption, bool design = false)
{
    TDesignControl c = make(name, TDesignKind::CheckBox, page, caption);
    c.DesignChecked = design;
    return c;
}

// Factor labels always go to page 9, the "Факторы" page, and show "0" until a calculation fills
// them.
TDesignControl factor(const QString &name, const QString &caption)
{
    TDesignControl c = make(name, TDesignKind::FactorLabel, 9, caption);
    c.DesignText = u"0"_s;
    return c;
}

// A button carries only the common fields: no design value, unit or hint.
TDesignControl button(const QString &name, int page, const QString &caption)
{
    return make(name, TDesignKind::Button, page, caption);
}

// The wrappers take the control by value and return the changed copy. They touch separate fields,
// so they nest in any order, e.g. withHint(deviation(...)) or beside(withHint(radio(...))).
TDesignControl inGroup(TDesignControl c, const QString &group, TDesignGroupStyle style)
{
    c.Group = group;
    c.GroupStyle = style;
    return c;
}

// Column 1 puts the control in the column beside the page's main one; no other column number is
// used in the table.
TDesignControl beside(TDesignControl c)
{
    c.Column = 1;
    return c;
}

// The control is placed at the end of the row of the entry listed just before it, so such an entry
// must directly follow its neighbour, as CheckBox7 follows Edit22.
TDesignControl sameRow(TDesignControl c)
{
    c.SameRow = true;
    return c;
}

// Records the design name of the caption label for code that addresses that label by name; the
// label's text is still the control's Caption.
TDesignControl labelled(TDesignControl c, const QString &labelName)
{
    c.LabelName = labelName;
    return c;
}

// min and max bound the up-down button, e.g. UpDown2 keeps humidity in Edit8 within 0..100 and
// UpDown1 keeps the layer count in Edit5 within 2..200.
TDesignControl withUpDown(TDesignControl c, const QString &upDown, int min, int max)
{
    c.UpDown = upDown;
    c.UpDownMin = min;
    c.UpDownMax = max;
    return c;
}

TDesignControl withHint(TDesignControl c, const QString &hint)
{
    c.Hint = hint;
    return c;
}

// A hidden control stays in the table, so lookup and anything that walks the list still find it;
// only the window leaves it out.
TDesignControl hidden(TDesignControl c)
{
    c.Hidden = true;
    return c;
}

// Entry order is the contract the header states: page order, then reading order within a page.
// Page 0 entries form the footer. The factor labels follow the order the page shows them, not
// their label numbers (Label44 before Label43).
QList<TDesignControl> buildControls()
{
    const QString sizes = u"Размеры ящика, мм"_s;
    const QString kit = u"Комплект:"_s;
    using enum TDesignGroupStyle;
    // Each entry is built by value once; the list is copied into the static in DesignControls and
    // never changed afterwards.
    return {
        // Размеры ящика
        inGroup(edit(u"Edit1"_s, 1, u"Длина"_s, QString(), u"мм"_s), sizes, Frame),
        inGroup(edit(u"Edit2"_s, 1, u"Ширина"_s, QString(), u"мм"_s), sizes, Frame),
        inGroup(edit(u"Edit3"_s, 1, u"Высота"_s, QString(), u"мм"_s), sizes, Frame),
        edit(u"Edit33"_s, 1, u"Описание"_s, QString()),
        beside(radio(u"RadioGroup1"_s, 1, u"Вертикальный размер"_s, {u"Длина"_s, u"Ширина"_s, u"Высота"_s}, 2)),
        button(u"Button10"_s, 1, u"Сохранить"_s),
        button(u"Button11"_s, 1, u"Удалить"_s),
        beside(radio(u"RadioGroup10"_s, 1, u"Определять марку для трёхслойного гофрокартона"_s,
                     {u"По сумме колец"_s, u"По ECT"_s}, 1)),

        // Условия хранения
        withUpDown(edit(u"Edit8"_s, 2, u"Влажность, %"_s, u"50"_s, u"%"_s, u"Edit19"_s), u"UpDown2"_s, 0, 100),
        deviation(u"Edit19"_s, 2, u"%"_s),
        edit(u"Edit9"_s, 2, u"Площадь свеса, мм²"_s, u"0"_s, u"мм²"_s, u"Edit20"_s),
        deviation(u"Edit20"_s, 2, u"мм²"_s),
        edit(u"Edit11"_s, 2, u"Макс. расстояние между ящиками в укладке, мм"_s, u"0"_s, u"мм"_s, u"Edit21"_s),
        deviation(u"Edit21"_s, 2, u"мм"_s),
        beside(radio(u"RadioGroup5"_s, 2, u"Связка"_s, {u"Нет"_s, u"Частично"_s, u"Полная"_s}, 0)),
        edit(u"Edit18"_s, 2, u"Максимальная высота штабеля, мм"_s, u"1950"_s, u"мм"_s),
        withUpDown(edit(u"Edit5"_s, 2, u"Количество слоев в штабеле"_s, u"6"_s, QString(), u"Edit22"_s),
                   u"UpDown1"_s, 2, 200),
        withHint(deviation(u"Edit22"_s, 2, QString()),
                 u"Исходный алгоритм использует равномерное отклонение Round(n + параметр × (Random − 0.5))."_s),
        sameRow(check(u"CheckBox7"_s, 2, u"Фиксировать"_s)),
        edit(u"Edit34"_s, 2, u"Количество поддонов в штабеле"_s, u"1"_s),

        // Конструкция
        beside(radio(u"RadioGroup7"_s, 3, u"Тип изделия"_s, {u"Ящик"_s, u"Высечка"_s}, 0)),
        check(u"CheckBox1"_s, 3, u"Имеются вырубные отверстия"_s),
        edit(u"Edit10"_s, 3, u"Расстояние между клапанами, мм"_s, u"0"_s, u"мм"_s, u"Edit23"_s),
        deviation(u"Edit23"_s, 3, u"мм"_s),
        inGroup(check(u"CheckBox6"_s, 3, u"Вкладка"_s), kit, Lead),
        inGroup(check(u"CheckBox4"_s, 3, u"Прокладка"_s), kit, Lead),
        inGroup(check(u"CheckBox5"_s, 3, u"Обечайка"_s), kit, Lead),

        // Печать
        radio(u"RadioGroup2"_s, 4, u"Печать"_s,
              {u"Образец"_s, u"Нет"_s, u"Простая"_s, u"Средняя"_s, u"Сложная"_s, u"Полная"_s}, 1),
        beside(radio(u"RadioGroup4"_s, 4, u"Вид печати"_s, {u"FLEXO"_s, u"QUICK"_s}, 1)),

        // Продукт
        edit(u"Edit6"_s, 5, u"Максимальный вес в ящике, кг"_s, u"2.5"_s, u"кг"_s, u"Edit24"_s),
        deviation(u"Edit24"_s, 5, u"кг"_s),
        inGroup(withHint(edit(u"Edit36"_s, 5, u"Требуемый ВСТ, Н"_s, u"0"_s, u"Н"_s),
                         u"Заменяет PP (требуемый BCT). Коэффициенты лабораторного сжатия и хранения продолжают действовать."_s),
                u"или"_s, Above),
        edit(u"Edit7"_s, 5, u"Несущая способность продукта, Н"_s, u"0"_s, u"Н"_s, u"Edit25"_s),
        deviation(u"Edit25"_s, 5, u"Н"_s),
        check(u"CheckBox2"_s, 5, u"Горячий/влажный"_s),
        edit(u"Edit12"_s, 5, u"Срок хранения, дней (-1-не указан)"_s, u"-1"_s, u"дней"_s, u"Edit26"_s),
        deviation(u"Edit26"_s, 5, u"дней"_s),

        // Прочие параметры
        edit(u"Edit13"_s, 6, u"Коэффициент запаса для ECT"_s, u"0.1"_s, u"кН/м"_s, u"Edit27"_s),
        deviation(u"Edit27"_s, 6, u"кН/м"_s),
        edit(u"Edit15"_s, 6, u"К-т запаса на вариаб. процессов"_s, u"0.5"_s, QString(), u"Edit28"_s),
        deviation(u"Edit28"_s, 6, QString()),
        edit(u"Edit17"_s, 6, u"Доставка, км"_s, u"1000"_s, u"км"_s),
        edit(u"Edit35"_s, 6, u"Вес поддона, кг"_s, u"20"_s, u"кг"_s),
        labelled(edit(u"Edit14"_s, 6,
                      u"Нижний предел сопротивления торцевому сжатию вдоль гофров требуемой марки (кН/м)"_s,
                      u"6.14"_s, u"кН/м"_s, u"Edit29"_s),
                 u"Label56"_s),
        labelled(deviation(u"Edit29"_s, 6, u"кН/м"_s), u"Label82"_s),
        beside(withHint(radio(u"RadioGroup9"_s, 6, u"Оборудование"_s, {u"BHS-5 MF"_s, u"BHS-5 Peters"_s, u"BHS-3"_s}, -1),
                        u"Коэффициенты оборудования применяются к SCT в режиме заданной пятислойной композиции."_s)),
        beside(radio(u"RadioGroup11"_s, 6, u"Уровень значимости"_s, {u"Для нижнего слоя"_s, u"Общий"_s}, 0)),

        // Сырьё
        check(u"CheckBox3"_s, 7, u"Рассчитать по заданной композиции"_s),
        button(u"Button2"_s, 7, u"КПС"_s),
        button(u"Button4"_s, 7, u"БДГ"_s),
        button(u"Button3"_s, 7, u"Удал."_s),

        // Картон
        inGroup(edit(u"Edit16"_s, 8, u"и обратной задачи)"_s, u"Т22"_s), u"Марка (для расч. ст-ти"_s, TwoLine),
        beside(radio(u"RadioGroup8"_s, 8, u"Цвет"_s,
                     {u"Бурый/Бурый"_s, u"Белый/Белый"_s, u"Белый/Бурый"_s, u"Облачный/Бурый"_s, u"Облачный/Облачный"_s},
                     0)),
        edit(u"Edit4"_s, 8, u"Высота гофра, мм"_s, QString(), u"мм"_s, u"Edit30"_s),
        deviation(u"Edit30"_s, 8, u"мм"_s),
        beside(radio(u"RadioGroup3"_s, 8, u"Профиль"_s, {u"В"_s, u"С"_s, u"CE"_s, u"CB"_s}, 0)),
        beside(radio(u"RadioGroup6"_s, 8, u"Тип гофрокартона"_s, {u"Трехслойный"_s, u"Пятислойный"_s}, 0)),

        // Факторы, in the order the page shows them
        factor(u"Label44"_s, u"Форм-фактор:"_s),
        factor(u"Label43"_s, u"Фактор L/B"_s),
        factor(u"Label45"_s, u"Фактор печати"_s),
        factor(u"Label48"_s, u"Фактор раст. м/клап."_s),
        factor(u"Label47"_s, u"Фактор влажности"_s),
        factor(u"Label46"_s, u"Фактор вр. хранения"_s),
        factor(u"Label52"_s, u"Фактор плотности укл."_s),
        factor(u"Label51"_s, u"Фактор перевязки"_s),
        factor(u"Label50"_s, u"Фактор свесов"_s),
        factor(u"Label49"_s, u"Коэф-т запаса проч.1"_s),
        factor(u"Label53"_s, u"Коэф-т запаса проч.2"_s),

        // Footer: action bar, companion buttons, options bar
        button(u"Button1"_s, 0, u"Расчёт"_s),
        button(u"Button8"_s, 0, u"Отчёт"_s),
        button(u"Button9"_s, 0, u"Серия стат. испытаний"_s),
        button(u"Button7"_s, 0, u"ГОСТ 9142-2014"_s),
        button(u"Button5"_s, 0, u"Укл. на под."_s),
        button(u"Button6"_s, 0, u"Развертка"_s),
        button(u"CalculatorButton"_s, 0, u"Калькуляция"_s),
        button(u"StandardsButton"_s, 0, u"Из справочника ГОСТов…"_s),
        edit(u"Edit31"_s, 0, u"Уровень значимости"_s, u"0.95"_s),
        edit(u"Edit32"_s, 0, u"Количество испытаний"_s, u"10000"_s),
        check(u"CheckBox8"_s, 0, u"Обратная задача"_s),
        hidden(check(u"CheckBox9"_s, 0, u"Расчёт по минимальной прочности картона"_s, true)),
    };
}

} // namespace

// Entry i holds page i + 1, matching TDesignControl::Page, which DesignPageCaption relies on when
// it subtracts one.
const QList<TDesignPage> &DesignPages()
{
    static const QList<TDesignPage> pages{
        {u"TabSheet1"_s, u"Размеры ящика"_s},   {u"TabSheet2"_s, u"Условия хранения"_s},
        {u"TabSheet3"_s, u"Конструкция"_s},     {u"TabSheet4"_s, u"Печать"_s},
        {u"TabSheet5"_s, u"Продукт"_s},         {u"TabSheet6"_s, u"Прочие параметры"_s},
        {u"TabSheet7"_s, u"Сырьё"_s},           {u"TabSheet8"_s, u"Картон"_s},
        {u"TabSheet9"_s, u"Факторы"_s},         {u"TabSheet10"_s, u"Цены"_s},
    };
    return pages;
}

const QList<TDesignControl> &DesignControls()
{
    // A local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe. The list is never modified, so references and pointers into it
    // stay valid.
    static const QList<TDesignControl> controls = buildControls();
    return controls;
}

// A linear search over the whole list; when two entries share a name that differs only in case,
// the earlier one wins.
const TDesignControl *FindDesignControl(const QString &name)
{
    // Letter case folds one character to one character: names of another length never match.
    for (const TDesignControl &c : DesignControls())
        if (c.Name.size() == name.size() && c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Page 0, the footer, and any number outside 1..10 give an empty string; e.g. page 9 reads
// pages[8], "Факторы".
QString DesignPageCaption(int page)
{
    const auto &pages = DesignPages();
    return page >= 1 && page <= pages.size() ? pages[page - 1].Caption : QString();
}

// The captions repeat those of Edit1, Edit2, Edit3 and Edit33, the boxes whose values the
// saved-box grid lists.
const QList<TDesignColumn> &SavedBoxColumns()
{
    static const QList<TDesignColumn> columns{
        {u"L"_s, u"Длина"_s}, {u"B"_s, u"Ширина"_s}, {u"H"_s, u"Высота"_s}, {u"C"_s, u"Описание"_s}};
    return columns;
}

// The Color entry passes hidden = false explicitly only to reach the fourth argument: stored codes
// "К" and "Б" are shown as "Бурый" and "Белый".
const QList<TDesignColumn> &PriceColumns()
{
    static const QList<TDesignColumn> columns{
        {u"Profile"_s, u"Профиль"_s},
        {u"IsBox"_s, u"Ящик (иначе высечка)"_s},
        {u"Mark"_s, u"Марка"_s},
        {u"Color"_s, u"Цвет"_s, false, {{u"К"_s, u"Бурый"_s}, {u"Б"_s, u"Белый"_s}}},
        {u"Print"_s, u"С печатью"_s},
        {u"Price"_s, u"Цена"_s},
    };
    return columns;
}

// A third argument of true marks a field that stays out of view until the user asks for it.
const QList<TDesignColumn> &PaperFieldColumns()
{
    // The strengths, masses and layer count the composition needs are shown; the stock-keeping
    // fields of the catalogue are there for the asking.
    static const QList<TDesignColumn> columns{
        {u"ID"_s, u"Код"_s, true},
        {u"TypeRaw"_s, u"Тип слоя"_s},
        {u"Producer"_s, u"Сырье"_s},
        {u"WgtUnit"_s, u"Вес, г/м2"_s},
        {u"Format"_s, u"Формат, мм"_s, true},
        {u"Color"_s, u"Цвет"_s, true},
        {u"CostUnit"_s, u"Цена за единицу"_s, true},
        {u"QtyUnit"_s, u"Количество в единице"_s, true},
        {u"QtyStore"_s, u"Остаток на складе"_s, true},
        {u"StorePlace"_s, u"Место хранения"_s, true},
        {u"UnitPerStore"_s, u"Единиц в складской единице"_s, true},
        {u"TypeStoreUnit"_s, u"Складская единица"_s, true},
        {u"Chars"_s, u"Марка бумаги"_s},
        {u"Unit"_s, u"Единица измерения"_s, true},
        {u"KGof"_s, u"К-во слоев"_s},
        {u"PecentWaste"_s, u"Отходы, %"_s, true},
        {u"Sel"_s, u"В композиции"_s, true},
        {u"RCT"_s, u"RCT (сопр.торц. сж. по кольцу), Н"_s},
        {u"BST"_s, u"Сопротивление продавливанию"_s, true},
        {u"RCTvar"_s, u"СКО RCT"_s},
        {u"WUvar"_s, u"СКО веса"_s},
        {u"SCT"_s, u"SCT"_s},
        {u"SCTVar"_s, u"СКО SCT"_s},
        {u"Prof"_s, u"Профиль"_s, true},
        {u"Manufacturer"_s, u"Изготовитель"_s, true},
    };
    return columns;
}

// An unknown name and a control of another kind both give 0, so callers cannot tell them apart.
int RadioItemCount(const QString &name)
{
    const TDesignControl *c = FindDesignControl(name);
    return c && c->Kind == TDesignKind::RadioGroup ? int(c->Items.size()) : 0;
}

// Worked with RadioGroup1, three items: index 5 becomes 2, index 1 stays 1, -1 stays -1 (no
// selection) and -3 becomes -1. An unknown name or a group with no items always yields -1.
int ClampRadioIndex(const QString &name, int index)
{
    const int count = RadioItemCount(name);
    if (index < -1 || count == 0)
        return -1;
    return index >= count ? count - 1 : index;
}

// Same text as the caption deviation() gives each СКО box.
QString DeviationCaption()
{
    return u"СКО"_s;
}

QString PalletCaption()
{
    return u"Поддон: длина × ширина, мм"_s;
}

QString PaperValuesNote()
{
    return u"RCT (для трёхслойного картона) и SCT (для пятислойного) каждой бумаги вводятся в таблице ниже: "
           u"двойной щелчок по ячейке. Бумага, у которой они пусты или равны 0, в расчёт не принимается."_s;
}

// Four titles, one per results-list column, left to right.
const QStringList &ResultColumnTitles()
{
    static const QStringList titles{u"Показатель"_s, u"Значение"_s, u"Предыдущий расчёт"_s, u"Разность"_s};
    return titles;
}

// Ten names whose position is their meaning, so an entry can only be added or moved together with
// the list it is matched against.
const QStringList &LanguageDisplayNames()
{
    static const QStringList names{u"Русский"_s,  u"English"_s,  u"Deutsch"_s, u"Français"_s, u"Español"_s,
                                   u"Italiano"_s, u"Português"_s, u"עברית"_s,  u"Қазақша"_s,  u"Српски"_s};
    return names;
}

// Ten signs in menu order; a sign's index in this list is its place in the menu.
const QStringList &CurrencySigns()
{
    static const QStringList signs{u"$"_s, u"€"_s, u"₽"_s, u"₪"_s, u"₸"_s, u"£"_s, u"¥"_s, u"₴"_s, u"R$"_s, u"дин."_s};
    return signs;
}
