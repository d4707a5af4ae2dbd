// corvane-cli inputs: every input slot with its caption, unit, default and items, so that a
// user can write --set NAME=VALUE without the window at hand.
#include "CliCommands.h"
#include "CliOutput.h"
#include "CliState.h"

#include "StressData.h"
#include "StressDefaults.h"
#include "StressDesign.h"
#include "StressErrors.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressNumbers.h"

#include <QHash>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Slot names in the order they are listed: by kind, then by number.
QStringList buildSlotNames()
{
    QStringList names;
    // Each kind is collected under its own name prefix. The list therefore holds every Edit first,
    // then every RadioGroup, then every CheckBox.
    for (const auto &[prefix, kind] : {std::pair{u"Edit"_s, TDesignKind::Edit},
                                       {u"RadioGroup"_s, TDesignKind::RadioGroup},
                                       {u"CheckBox"_s, TDesignKind::CheckBox}}) {
        QList<int> numbers;
        for (const TDesignControl &c : DesignControls())
            if (c.Kind == kind && c.Name.startsWith(prefix))
                numbers.append(c.Name.mid(prefix.size()).toInt());
        // The parsed numbers are sorted, not the names, so Edit2 comes before Edit10. A suffix
        // that is not a number parses as 0.
        std::sort(numbers.begin(), numbers.end());
        for (const int n : numbers)
            names.append(prefix + QString::number(n));
    }
    // The pallet pair is appended after all design slots. InputSlotText and SlotCaption recognise
    // these two by name.
    names << u"PalletL"_s << u"PalletB"_s;
    return names;
}

// The result labels that carry no design caption of their own: as the results list titles them.
const QHash<QString, QString> &resultLabelCaptions()
{
    // The captions are Russian texts that SlotCaption passes through the translator. A name found
    // here takes precedence over its design control's caption, because SlotCaption checks this
    // table first.
    static const QHash<QString, QString> captions{
        {u"Label19"_s, u"Максимальная нагрузка по ГОСТ 9142-90, Н"_s},
        {u"Label26"_s, u"ECT, кН/м"_s},
        {u"Label28"_s, u"Предельное сжатие по МакКи, Н"_s},
        {u"Label31"_s, u"Лабораторное сжатие, Н"_s},
        {u"Label32"_s, u"Несущая способность ящика, Н"_s},
        {u"Label55"_s, u"Сумма колец, Н"_s},
        {u"Label62"_s, u"Базовая композиция"_s},
        {u"Label64"_s, u"Марка картона"_s},
        {u"Label65"_s, u"Стоимость ящика"_s},
        {u"Label66"_s, u"Стоимость доставки"_s},
        {u"Label67"_s, u"Итого"_s},
        {u"Label94"_s, u"Число ящиков в штабеле"_s},
    };
    return captions;
}

// A unit the language's table does not translate, as its international symbol.
QString unitText(const QString &unit)
{
    // If the translation differs from the unit, or the current language is Russian, the
    // translation is used as is. Otherwise a listed unit falls back to its symbol, so "кН/м"
    // becomes "kN/m", and an unlisted unit is returned unchanged.
    const QString translated = Translate(unit);
    if (translated != unit || CurrentLanguage() == u"ru")
        return translated;
    static const QHash<QString, QString> symbols{
        {u"мм"_s, u"mm"_s}, {u"мм²"_s, u"mm²"_s}, {u"кг"_s, u"kg"_s}, {u"Н"_s, u"N"_s},
        {u"кН/м"_s, u"kN/m"_s}, {u"км"_s, u"km"_s}, {u"дней"_s, u"d"_s}};
    return symbols.value(unit, unit);
}

// Options of the inputs command: the language of the captions (Russian unless --language is
// given), and whether to print JSON instead of the text table.
struct TInputsOptions
{
    QString Language = u"ru"_s;
    bool Json = false;
};

// Walks the words left to right. --language consumes the next word and checks it against
// LanguageCodes, ignoring letter case. Any other word is a usage error, so this command accepts no
// STATE options.
TInputsOptions readOptions(const QStringList &args)
{
    TInputsOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--json") {
            o.Json = true;
        } else if (a == u"--language") {
            if (i + 1 >= args.size())
                throw TUsageError(u"--language needs a value"_s);
            o.Language = args.at(++i);
            if (!LanguageCodes().contains(o.Language, Qt::CaseInsensitive))
                throw TUsageError(u"--language: unknown language \""_s + o.Language + u"\"; one of "_s
                                  + LanguageCodes().join(u' '));
        } else {
            throw TUsageError(u"unexpected argument "_s + a);
        }
    }
    return o;
}

// One listed input. Caption, unit, page, hint and items hold translated texts. DeviationOf names
// the input that a deviation box belongs to and is empty for all other slots.
struct TInputRow
{
    QString Name, Kind, Caption, Unit, Default, Page, Hint, DeviationOf;
    QStringList Items;
    int Min = 0, Max = 0; // up-down range, when Max > Min
    bool Hidden = false;
};

QList<TInputRow> inputRows(const TStressEngine &engine)
{
    // Deviation boxes name the input they belong to.
    QHash<QString, QString> deviationOwner;
    // Maps a deviation box's name to its owner: the control whose Deviation field names that box.
    for (const TDesignControl &c : DesignControls())
        if (!c.Deviation.isEmpty())
            deviationOwner.insert(c.Deviation, c.Name);

    QList<TInputRow> rows;
    for (const QString &name : InputSlotNames()) {
        TInputRow row;
        row.Name = name;
        row.Caption = SlotCaption(name, &Translate);
        row.Default = InputSlotText(engine, name);
        // A slot with a design control takes its kind, unit, page, hint, items, range and
        // visibility from that control. Any kind that is neither Edit nor RadioGroup is written as
        // CheckBox.
        if (const TDesignControl *c = FindDesignControl(name)) {
            row.Kind = c->Kind == TDesignKind::Edit ? u"Edit"_s : c->Kind == TDesignKind::RadioGroup ? u"RadioGroup"_s : u"CheckBox"_s;
            row.Unit = c->Unit.isEmpty() ? QString() : unitText(c->Unit);
            row.Page = Translate(DesignPageCaption(c->Page));
            row.Hint = c->Hint.isEmpty() ? QString() : Translate(c->Hint);
            for (const QString &item : c->Items)
                row.Items.append(Translate(item));
            row.DeviationOf = deviationOwner.value(name);
            row.Min = c->UpDownMin;
            row.Max = c->UpDownMax;
            row.Hidden = c->Hidden;
        } else {
            row.Kind = u"Pallet"_s;
            row.Unit = unitText(u"мм"_s);
            row.Page = Translate(DesignPageCaption(2));
        }
        rows.append(row);
    }
    return rows;
}

// Optional members are written only when they carry something: items when the list is non-empty,
// min and max only when Max > Min, and hidden only when true. A reader must treat an absent member
// as its default.
QByteArray inputsJson(const QList<TInputRow> &rows)
{
    TJsonWriter w;
    w.beginObject().member(u"ok", true).member(u"language", CurrentLanguage());
    w.key(u"inputs").beginArray();
    for (const TInputRow &r : rows) {
        w.beginObject();
        w.member(u"name", r.Name).member(u"kind", r.Kind).member(u"caption", r.Caption);
        w.member(u"unit", r.Unit).member(u"default", r.Default).member(u"page", r.Page);
        if (!r.Items.isEmpty()) {
            w.key(u"items").beginArray();
            for (const QString &item : r.Items)
                w.value(item);
            w.endArray();
        }
        if (!r.DeviationOf.isEmpty())
            w.member(u"deviationOf", r.DeviationOf);
        if (r.Max > r.Min)
            w.member(u"min", r.Min).member(u"max", r.Max);
        if (!r.Hint.isEmpty())
            w.member(u"hint", r.Hint);
        if (r.Hidden)
            w.member(u"hidden", true);
        w.endObject();
    }
    w.endArray().endObject();
    return w.text();
}

QString inputsText(const QList<TInputRow> &rows)
{
    QString out = u"Input slots for --set NAME=VALUE, with the defaults of the built-in tables (language "_s
                  + CurrentLanguage() + u").\n"
                    "Edit: a text or number (point or comma); RadioGroup: the item index (-1 none); "
                    "CheckBox: 1 or 0; PalletL, PalletB: mm.\n\n"_s;
    // Column widths start at the header lengths (NAME 4, DEFAULT 7, UNIT 4) and grow to the
    // longest value. The default column is capped at 12, so a longer default pushes that row's
    // unit and caption to the right instead of widening every row.
    qsizetype nameWidth = 4, defaultWidth = 7, unitWidth = 4;
    for (const TInputRow &r : rows) {
        nameWidth = std::max(nameWidth, r.Name.size());
        defaultWidth = std::max(defaultWidth, r.Default.size());
        unitWidth = std::max(unitWidth, r.Unit.size());
    }
    defaultWidth = std::min<qsizetype>(defaultWidth, 12);
    // Each column is padded to its width plus two spaces. trimmed() then drops the trailing
    // padding of a row whose caption is empty.
    const auto line = [&](const QString &name, const QString &def, const QString &unit, const QString &caption) {
        return (name.leftJustified(nameWidth + 2) + def.leftJustified(defaultWidth + 2)
                + unit.leftJustified(unitWidth + 2) + caption).trimmed()
               + u'\n';
    };
    out += line(u"NAME"_s, u"DEFAULT"_s, u"UNIT"_s, u"CAPTION [PAGE]"_s);
    // Item, range and hint lines are indented so that they start under the DEFAULT column.
    const QString indent(nameWidth + 2, u' ');
    for (const TInputRow &r : rows) {
        QString caption = r.Caption;
        if (!r.Page.isEmpty())
            caption += u" ["_s + r.Page + u']';
        if (r.Hidden)
            caption += u" (not shown in the window)"_s;
        out += line(r.Name, r.Default, r.Unit, caption);
        if (!r.Items.isEmpty()) {
            QStringList items;
            // Items are numbered from 0, which is the index --set expects for a RadioGroup. Two
            // items A and B print as "0 A | 1 B".
            for (qsizetype i = 0; i < r.Items.size(); ++i)
                items.append(QString::number(i) + u' ' + r.Items[i]);
            out += indent + items.join(u" | "_s) + u'\n';
        }
        if (r.Max > r.Min)
            out += indent + u"from "_s + QString::number(r.Min) + u" to "_s + QString::number(r.Max) + u'\n';
        if (!r.Hint.isEmpty())
            out += indent + r.Hint + u'\n';
    }
    return out;
}

int runInputs(const QStringList &args)
{
    return RunStateCommand(u"inputs"_s, [&]() {
        const TInputsOptions options = readOptions(args);
        SetLanguage(options.Language);
        // The defaults of the tables built into the program: no seed or user file takes part.
        const QTemporaryDir empty;
        if (!empty.isValid())
            throw TUsageError(u"cannot create a temporary folder: "_s + empty.errorString());
        TStressData store(empty.filePath(u"data"_s), empty.filePath(u"userdata"_s));
        TStressEngine engine;
        // The store is attached to the engine before ApplyDefaults runs, and the rows are read
        // from the engine after it. The listed defaults are therefore the values ApplyDefaults
        // set.
        engine.fdm = &store;
        ApplyDefaults(engine);
        const QList<TInputRow> rows = inputRows(engine);
        if (options.Json)
            PrintJson(inputsJson(rows));
        else
            WriteOutput(inputsText(rows));
        return 0;
    });
}

const CliRegistration registration{u"inputs"_s, u"inputs  [--language CODE] [--json]"_s,
                                   u"every input slot (Edit, RadioGroup, CheckBox, pallet) with caption, unit, default, items"_s,
                                   &runInputs};

} // namespace

// Built once on first use and then shared by every caller. The order is that of buildSlotNames.
const QStringList &InputSlotNames()
{
    static const QStringList names = buildSlotNames();
    return names;
}

// The pallet pair is read from the engine's own fields and formatted by NumberText. Other names go
// through engine.Slot, and an unknown name yields an empty text. The prefix picks the form: item
// index for RadioGroup, 1 or 0 for CheckBox, raw text otherwise.
QString InputSlotText(const TStressEngine &engine, const QString &name)
{
    if (name == u"PalletL")
        return NumberText(engine.PalletL);
    if (name == u"PalletB")
        return NumberText(engine.PalletB);
    const TCalcValue *slot = engine.Slot(name);
    if (!slot)
        return QString();
    if (name.startsWith(u"RadioGroup"))
        return QString::number(slot->ItemIndex);
    if (name.startsWith(u"CheckBox"))
        return slot->Checked ? u"1"_s : u"0"_s;
    return slot->Text;
}

// Every piece of the caption passes through translate. Pallet names get the shared pallet caption
// plus length or width. Result labels use the fixed table. Design controls are combined with their
// group according to the group style.
QString SlotCaption(const QString &name, const std::function<QString(const QString &)> &translate)
{
    if (name == u"PalletL" || name == u"PalletB") // the one caption of the pair, and which box it is
        return translate(PalletCaption()) + u" — "_s + translate(name == u"PalletL" ? u"Длина"_s : u"Ширина"_s);
    if (const QString caption = resultLabelCaptions().value(name); !caption.isEmpty())
        return translate(caption);
    const TDesignControl *c = FindDesignControl(name);
    if (!c)
        return QString();
    // A deviation box whose owner cannot be found falls through to the ordinary caption below.
    if (c->Caption == DeviationCaption()) {
        // A deviation box: "СКО" of the input it stands beside.
        for (const TDesignControl &owner : DesignControls())
            if (owner.Deviation == c->Name)
                return SlotCaption(owner.Name, translate) + u" — "_s + translate(DeviationCaption());
    }
    QString caption = translate(c->Caption.trimmed());
    if (caption.endsWith(u':')) // "Форм-фактор:" leads its value on the factor page
        caption.chop(1);
    // Frame and Lead give "Group: Caption", with the group's own trailing colon removed. TwoLine
    // gives "Group Caption", and any other style gives the caption alone.
    switch (c->GroupStyle) {
    case TDesignGroupStyle::Frame:
    case TDesignGroupStyle::Lead: {
        QString group = translate(c->Group.trimmed());
        if (group.endsWith(u':'))
            group.chop(1);
        return group + u": "_s + caption;
    }
    case TDesignGroupStyle::TwoLine:
        return translate(c->Group.trimmed()) + u' ' + caption;
    default:
        return caption;
    }
}
