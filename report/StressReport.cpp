/*
 * Builds the text lines of a calculation report from the engine's value slots and the flow's
 * results, and turns finished lines into saved PDF files. TReportBuilder collects the lines,
 * translating each fixed text and replacing line breaks with spaces. BuildReportLines walks the
 * input pages in a fixed order and asks slot() and design() for each control by name; an unknown
 * name throws EInvalidArgument. For a composition, TSelectedPaperView narrows the engine's paper
 * catalogue to the selected rows while papers() lists them. The saving functions choose the
 * picture or the text PDF form and write under a free, time-stamped name, and SaveAndOpenReport
 * turns the outcome into messages for the window.
 */
#include "StressReport.h"

#include "LocalTimeText.h"
#include "StressData.h"
#include "StressDesign.h"
#include "StressErrors.h"
#include "StressFiles.h"
#include "StressLocalization.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressPdf.h"
#include "StressValidation.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The papers of the composition as the calculation saw them: the catalogue filtered to the
// selected rows. The catalogue's filter and current row are put back afterwards.
class TSelectedPaperView
{
public:
    explicit TSelectedPaperView(TClientDataset &raw) : FRaw(raw)
    {
        // Browse mode is checked before the filter and the current row are read, so the state
        // saved here is the one the destructor restores.
        FRaw.CheckBrowseMode();
        FFilter = FRaw.Filter();
        FFiltered = FRaw.Filtered();
        FMark = FRaw.GetBookmark();
        // Nothing is changed when the catalogue already shows only the selected rows; FChanged
        // then also makes the destructor leave the catalogue as it found it.
        FChanged = !FFiltered || FFilter != SelectedFilter;
        if (!FChanged)
            return;
        // Controls stay disabled from here until the destructor, so nothing bound to the catalogue
        // redraws on each filter change.
        FRaw.DisableControls();
        FRaw.SetFilter(SelectedFilter);
        FRaw.SetFiltered(true);
    }
    ~TSelectedPaperView()
    {
        if (!FChanged)
            return;
        // Restoring runs inside a destructor, so any failure is swallowed rather than thrown;
        // EnableControls is still reached, so the constructor's DisableControls is always matched.
        try {
            // The filter is set only when it differs, which covers the case where the old filter
            // was already the selected one but was switched off.
            if (FRaw.Filter() != FFilter)
                FRaw.SetFilter(FFilter);
            FRaw.SetFiltered(FFiltered);
            // The saved row may not be visible under the old filter; a bookmark is followed only
            // when it is valid, but it is freed either way.
            if (FRaw.BookmarkValid(FMark))
                FRaw.GotoBookmark(FMark);
            FRaw.FreeBookmark(FMark);
        } catch (...) {
        }
        FRaw.EnableControls();
    }
    TSelectedPaperView(const TSelectedPaperView &) = delete;
    TSelectedPaperView &operator=(const TSelectedPaperView &) = delete;

    inline static const QString SelectedFilter = u"Sel = True"_s;

private:
    TClientDataset &FRaw;
    QString FFilter;
    bool FFiltered = false;
    bool FChanged = false;
    TBookmark FMark = 0;
};

// A report line holds no line break, so that the lines survive being joined with CR LF
// (duty mode) or printed one per line (corvane-cli).
QString singleLine(QString text)
{
    // Each of the four break characters becomes one space, so "a\r\nb" becomes "a  b" with two
    // spaces and the length is kept.
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

const TDesignControl &design(const QString &name)
{
    // Looks the control up in the design table; a missing control throws with its name instead of
    // yielding a null reference.
    const TDesignControl *c = FindDesignControl(name);
    if (!c)
        throw EInvalidArgument(u"Нет элемента окна "_s + name);
    return *c;
}

class TReportBuilder
{
public:
    explicit TReportBuilder(const TStressEngine &engine) : E(engine) {}

    QStringList Lines;

    // A fixed program text: translated as a whole where the table knows it, else by its
    // label, so that a text like "Режим: прямая задача" never comes out half translated.
    void text(const QString &source)
    {
        // A text the table knows comes back changed and is used whole; an unknown one comes back
        // unchanged and is then translated by its label.
        const QString whole = Translate(source);
        append(whole != source ? whole : TranslateLabelled(source));
    }

    // AddReportLine: a label, ": " and a value, translated by its label.
    void line(const QString &source) { append(TranslateLabelled(source)); }

    // A line already in the active language.
    void translated(const QString &text) { append(text); }

    void blank() { Lines.append(QString()); }

    // AddReportHeading
    void heading(const QString &source)
    {
        // Every heading is preceded by a blank line.
        blank();
        line(source);
    }

    // Page captions come from the design, so the headings follow the window's pages.
    void pageHeading(int page) { heading(DesignPageCaption(page)); }

    // AddReportValue. The label's leading blanks (the indentation of paper fields) stay in
    // every language.
    void value(const QString &label, const QString &valueText, const QString &deviationName = QString())
    {
        // Counts leading spaces only; for "  RCT" the indent is 2 and the bare label is "RCT", and
        // the output keeps the two spaces before the translated label.
        qsizetype indent = 0;
        while (indent < label.size() && label.at(indent) == u' ')
            ++indent;
        const QString bare = label.mid(indent);
        const QString translated = Translate(bare);
        // When the bare label is in the table, it is translated alone and the value is appended
        // untouched; otherwise the whole "label: value" text goes through TranslateLabelled.
        QString out = label.left(indent)
                      + (translated != bare ? translated + u": "_s + valueText
                                            : TranslateLabelled(bare + u": "_s + valueText));
        if (!deviationName.isEmpty()) {
            // The spread is read from a second slot and added only when it reads as a nonzero
            // number, so a spread of 0 leaves the line as "label: value".
            const QString deviation = slot(deviationName).Text;
            if (ReadNumber(deviation) != 0)
                out += u" ("_s + Translate(DeviationCaption()) + u": "_s + deviation + u')';
        }
        append(out);
    }

    // A text box with the label the report gives it, and its "СКО" box from the design.
    void input(const QString &label, const QString &name) { value(label, slot(name).Text, design(name).Deviation); }
    void plainInput(const QString &label, const QString &name) { value(label, slot(name).Text); }

    // AddReportChoice: the group's caption and its chosen item; nothing when none is chosen.
    void choice(const QString &name)
    {
        const TDesignControl &group = design(name);
        const int index = slot(name).ItemIndex;
        // An ItemIndex of -1 (nothing chosen), or one past the design's items, writes no line at
        // all, not even the caption.
        if (index < 0 || index >= group.Items.size())
            return;
        value(group.Caption, Translate(group.Items.at(index)));
    }

    // AddReportFlag
    void flag(const QString &label, bool state) { value(label, Translate(state ? u"Да"_s : u"нет"_s)); }
    // The label is the design caption of the box, and the value is the translated yes or no.
    void checkBox(const QString &name) { flag(design(name).Caption, slot(name).Checked); }

    const TCalcValue &slot(const QString &name) const
    {
        // An unknown slot name throws with the name, so a renamed control fails loudly rather than
        // printing an empty value.
        const TCalcValue *v = E.Slot(name);
        if (!v)
            throw EInvalidArgument(u"Нет значения "_s + name);
        return *v;
    }

    void papers();

private:
    // Every line passes through singleLine here, whichever public method added it.
    void append(const QString &text) { Lines.append(singleLine(text)); }

    const TStressEngine &E;
};

void TReportBuilder::papers()
{
    // Without the store, or with an inactive catalogue, papers adds no lines.
    if (!E.fdm)
        return;
    TClientDataset &raw = E.fdm->Raw;
    if (!raw.Active())
        return;
    // The view lives until the end of the method, so the rows are walked with the selected filter
    // in place, and the catalogue is put back on return, also when something throws.
    const TSelectedPaperView view(raw);

    // Spreads are printed beside the value they belong to, not as fields of their own.
    static const QList<QPair<QString, QString>> partners{
        {u"RCT"_s, u"RCTvar"_s}, {u"WgtUnit"_s, u"WUvar"_s}, {u"SCT"_s, u"SCTVar"_s}};
    // Spread fields are matched case-insensitively and are skipped as fields of their own.
    const auto isPartner = [](const QString &field) {
        for (const auto &[of, partner] : partners)
            if (field.compare(partner, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Gives the column index of the spread that belongs to a value field, or -1 when the field is
    // not one of the listed values.
    const auto partnerOf = [&raw](const QString &field) {
        for (const auto &[of, partner] : partners)
            if (field.compare(of, Qt::CaseInsensitive) == 0)
                return raw.FieldIndex(partner);
        return -1;
    };

    const QList<TFieldDef> &fields = raw.FieldDefs();
    const int rows = raw.RecordCount();
    for (int row = 0; row < rows; ++row) {
        for (int f = 0; f < fields.size(); ++f) {
            const QString &name = fields.at(f).Name;
            if (isPartner(name))
                continue;
            // A null cell prints as an empty value.
            QString text = raw.CellIsNull(row, f) ? QString() : raw.CellText(row, f);
            const int partner = partnerOf(name);
            // The spread is shown unless it is a number equal to 0; a non-numeric text is shown as
            // it stands. With RCT 5.2 and RCTvar 0.3 the line is "  RCT: 5.2 (<deviation caption>:
            // 0.3)"; with RCTvar 0 it is just "  RCT: 5.2".
            if (partner >= 0 && !raw.CellIsNull(row, partner)) {
                bool number = false;
                const double spread = raw.CellValue(row, partner).toDouble(&number);
                if (!number || spread != 0)
                    text += u" ("_s + Translate(DeviationCaption()) + u": "_s + raw.CellText(row, partner) + u')';
            }
            // The two leading spaces indent each field under its paper and are kept through
            // translation in value().
            value(u"  "_s + name, text);
        }
        // A blank line closes each paper.
        blank();
    }
}

} // namespace

// Copies the flow's options and results field by field; GradeChoice and Locale are not set here
// and stay at their defaults.
TReportInput ReportInputFor(const TStressEngine &engine, const TCalcFlowOptions &flow, const TCalcFlowResult &result,
                            const QDateTime &time)
{
    TReportInput input;
    input.Engine = &engine;
    input.PalletLText = flow.PalletLText;
    input.PalletBText = flow.PalletBText;
    input.GostLoadEdition = flow.GostLoadEdition;
    input.Series = flow.Series;
    input.Seed = result.Seed;
    input.Rows = result.Rows;
    input.Verdict = result.Verdict;
    input.Warnings = result.Warnings;
    input.Time = time;
    return input;
}

QString ResultRowCaption(const TResultRow &row)
{
    return Translate(row.Title);
}

QString ResultRowValue(const TResultRow &row)
{
    // Only rows flagged for it are translated, so numeric values pass through unchanged.
    return row.TranslateValue ? Translate(row.Value) : row.Value;
}

QStringList BuildReportLines(const TReportInput &input)
{
    // The engine is used throughout, so a missing one fails at once.
    if (!input.Engine)
        throw EInvalidArgument(u"Engine"_s);
    const TStressEngine &e = *input.Engine;
    TReportBuilder r(e);
    // CheckBox8 marks the inverse task and CheckBox3 a composition; together they decide which
    // inputs below are listed.
    const bool inverse = e.CheckBox8.Checked;
    const bool composition = e.CheckBox3.Checked;
    // An invalid time, meaning none was given, falls back to the current time.
    const QDateTime time = input.Time.isValid() ? input.Time : QDateTime::currentDateTime();

    r.line(u"ПРЕДЕЛЬНАЯ НАГРУЗКА"_s);
    // The desktop's date and time format, with month names in the report's language.
    r.line(u"Дата и время расчёта: "_s + LocalDateTimeText(time, input.Locale, QLocale(CurrentLanguage())));
    // Without a verdict, as in the inverse task, these three lines are left out.
    if (input.Verdict) {
        r.translated(Translate(u"Вывод"_s) + u": "_s + VerdictHeadline(*input.Verdict));
        r.translated(VerdictFigures(*input.Verdict));
        r.translated(VerdictStack(*input.Verdict));
    }
    if (!input.Warnings.isEmpty()) {
        r.translated(Translate(u"Предупреждения"_s) + u':');
        for (const TWarning &warning : input.Warnings)
            r.translated(u"- "_s + WarningText(warning));
    }
    // The inverse task takes precedence over a series when both hold.
    r.text(inverse        ? u"Режим: обратная задача"_s
           : input.Series ? u"Режим: серия статистических испытаний"_s
                          : u"Режим: прямая задача"_s);
    if (input.Series)
        r.line(u"Начальное состояние генератора RandSeed: "_s + QString::number(input.Seed));
    r.blank();
    r.line(u"Исходные данные"_s);

    r.pageHeading(1);
    r.plainInput(u"Описание ящика"_s, u"Edit33"_s);
    r.plainInput(u"Длина, мм"_s, u"Edit1"_s);
    r.plainInput(u"Ширина, мм"_s, u"Edit2"_s);
    r.plainInput(u"Высота, мм"_s, u"Edit3"_s);
    r.choice(u"RadioGroup1"_s);
    // RadioGroup10 is listed only in the direct task without a composition.
    if (!inverse && !composition)
        r.choice(u"RadioGroup10"_s);

    r.pageHeading(2);
    r.input(u"Влажность, %"_s, u"Edit8"_s);
    r.input(u"Площадь свеса, мм²"_s, u"Edit9"_s);
    r.input(u"Расстояние между ящиками, мм"_s, u"Edit11"_s);
    r.choice(u"RadioGroup5"_s);
    if (!inverse) {
        r.value(u"Поддон, мм"_s, input.PalletLText + u" x "_s + input.PalletBText);
        r.flag(u"Фиксировать количество слоёв"_s, e.CheckBox7.Checked);
        if (e.CheckBox7.Checked) {
            r.plainInput(u"Количество слоёв"_s, u"Edit5"_s);
            // The spread of the layer count is listed only when it reads as nonzero.
            if (ReadNumber(e.Edit22.Text) != 0)
                r.plainInput(u"Вариабельность числа слоёв"_s, u"Edit22"_s);
        } else {
            // When the layer count is not fixed, the stack height is the input shown instead.
            r.plainInput(u"Высота штабеля, мм"_s, u"Edit18"_s);
        }
        r.plainInput(u"Количество поддонов"_s, u"Edit34"_s);
    }

    r.pageHeading(3);
    r.input(u"Межклапанный зазор, мм"_s, u"Edit10"_s);
    r.checkBox(u"CheckBox1"_s);
    if (!inverse) {
        r.choice(u"RadioGroup7"_s);
        r.checkBox(u"CheckBox4"_s);
        r.checkBox(u"CheckBox5"_s);
        r.checkBox(u"CheckBox6"_s);
    }

    r.pageHeading(4);
    r.choice(u"RadioGroup2"_s);
    r.choice(u"RadioGroup4"_s);

    r.pageHeading(5);
    r.input(u"Масса продукта, кг"_s, u"Edit6"_s);
    r.input(u"Несущая способность продукта, Н"_s, u"Edit7"_s);
    qint32 storageDays = 0;
    // A storage period of exactly -1 prints as unlimited; any other text, including one that is no
    // integer, prints as typed, with the Edit12 deviation still attached.
    const bool unlimited = TryReadInteger(e.Edit12.Text, storageDays) && storageDays == -1;
    r.value(u"Срок хранения, дней"_s, unlimited ? Translate(u"не ограничен"_s) : e.Edit12.Text,
            design(u"Edit12"_s).Deviation);
    r.checkBox(u"CheckBox2"_s);
    if (!inverse && ReadNumber(e.Edit36.Text) != 0)
        r.plainInput(u"Заданный BCT, Н"_s, u"Edit36"_s);

    if (!inverse) {
        r.pageHeading(6);
        r.input(u"Запас ECT"_s, u"Edit13"_s);
        r.input(u"Дополнительный ECT"_s, u"Edit14"_s);
        r.input(u"Запас процесса"_s, u"Edit15"_s);
        r.plainInput(u"Доставка, км"_s, u"Edit17"_s);
        r.plainInput(u"Масса поддона, кг"_s, u"Edit35"_s);
        // RadioGroup9 is listed only for a composition with item 1 of RadioGroup6 chosen.
        if (composition && e.RadioGroup6.ItemIndex == 1)
            r.choice(u"RadioGroup9"_s);

        r.pageHeading(7);
        r.checkBox(u"CheckBox3"_s);
        // The selected papers follow the composition box, after a blank line and their own
        // heading.
        if (composition) {
            r.blank();
            r.line(u"Выбранное сырьё (значения на момент расчёта)"_s);
            r.papers();
        }
    }

    r.pageHeading(8);
    // The same box is labelled as the given grade in the inverse task and as the grade for costing
    // otherwise.
    r.plainInput(inverse ? u"Заданная марка картона"_s : u"Марка картона для расчёта стоимости"_s, u"Edit16"_s);
    r.input(u"Высота гофра, мм"_s, u"Edit4"_s);
    r.choice(u"RadioGroup3"_s);
    r.choice(u"RadioGroup6"_s);
    // CheckBox9 belongs to the inverse task and RadioGroup8 to the other modes.
    if (inverse)
        r.checkBox(u"CheckBox9"_s);
    else
        r.choice(u"RadioGroup8"_s);

    if (input.Series) {
        r.heading(u"Статистические испытания"_s);
        r.plainInput(u"Уровень значимости"_s, u"Edit31"_s);
        r.plainInput(u"Количество испытаний"_s, u"Edit32"_s);
        r.choice(u"RadioGroup11"_s);
    }

    r.value(u"Редакция ГОСТ для отображаемой нагрузки"_s, QString::number(input.GostLoadEdition));
    // The notes on the 2014 edition appear only outside the inverse task, and the second note only
    // for a series.
    if (input.GostLoadEdition == 2014 && !inverse) {
        r.line(u"Редакция применяется только к строке нагрузки; подбор картона и остальные показатели "
               u"рассчитаны прежним алгоритмом."_s);
        if (input.Series)
            r.line(u"Нагрузка ГОСТ 2014 рассчитана по исходным данным; остальные результаты серии — квантили."_s);
    }

    r.blank();
    r.line(u"Результаты"_s);
    for (const TResultRow &row : input.Rows)
        r.line(ResultRowCaption(row) + u": "_s + ResultRowValue(row));
    if (input.GradeChoice) {
        r.blank();
        // The grade lines arrive already translated and go in unchanged, apart from line breaks
        // being removed.
        for (const QString &line : GradeReportLines(*input.GradeChoice))
            r.translated(line);
    }

    r.blank();
    r.line(u"Факторы (в статистике — последнее испытание)"_s);
    // Each factor is the caption of a result label's slot, read as it stands after the
    // calculation.
    static const QList<QPair<QString, QString>> factors{
        {u"Форм-фактор: "_s, u"Label44"_s},
        {u"L/B: "_s, u"Label43"_s},
        {u"Печать: "_s, u"Label45"_s},
        {u"Межклапанный зазор: "_s, u"Label48"_s},
        {u"Влажность: "_s, u"Label47"_s},
        {u"Время хранения: "_s, u"Label46"_s},
        {u"Плотность укладки: "_s, u"Label52"_s},
        {u"Перевязка: "_s, u"Label51"_s},
        {u"Свес: "_s, u"Label50"_s},
        {u"Запас по сроку хранения: "_s, u"Label49"_s},
        {u"Запас по условиям и конструкции: "_s, u"Label53"_s},
    };
    for (const auto &[prefix, label] : factors)
        r.line(prefix + r.slot(label).Caption);
    return r.Lines;
}

QString CalculationReport(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return text;
}

QString ReportFileStamp(const QDateTime &time)
{
    // Fixed-width fields make file names sort by time, and the milliseconds keep two reports made
    // in the same second apart.
    return time.toString(u"yyyyMMdd-HHmmss-zzz"_s);
}

TReportDrawings ReportDrawingsFor(const TStressEngine &engine, const TCalcFlowResult &result, bool series)
{
    TReportDrawings drawings;
    drawings.Stack = BuildStackPlan(engine, result);
    if (series) {
        // The spread charts come from the engine's last trials; a series with no stored trials
        // gets none.
        if (const std::shared_ptr<const TSeriesTrials> trials = engine.LastTrials())
            drawings.Spread = SeriesSpreadCharts(trials.get(), result.Verdict);
    }
    return drawings;
}

QByteArray ReportBytes(const TReportDocument &report, TReportFormat format)
{
    // The text form carries the drawings and a flag that is set when the active language is
    // Hebrew; the picture form gets the lines only.
    return format == TReportFormat::Text
               ? ReportPdf::BuildTextReportPdf(report.Lines, report.Drawings, CurrentLanguage() == u"he")
               : ReportPdfBytes(report.Lines);
}

void SaveReport(const TReportDocument &report, const QString &fileName, TReportFormat format)
{
    // Writes through each form's own saver rather than through ReportBytes.
    if (format == TReportFormat::Text)
        SaveTextReportPdf(report.Lines, report.Drawings, fileName);
    else
        SaveReportPdf(report.Lines, fileName);
}

QString SaveReportToFolder(const QStringList &lines, const QString &folder, const TReportClock &clock)
{
    // The lines alone, with empty drawings, in the picture form.
    return SaveReportToFolder(TReportDocument{lines, {}}, folder, TReportFormat::Picture, clock);
}

QString SaveReportToFolder(const TReportDocument &report, const QString &folder, TReportFormat format,
                           const TReportClock &clock)
{
    // mkpath also succeeds when the folder already exists; only a failure to create it throws
    // EDataError.
    if (!QDir().mkpath(folder))
        throw EDataError(u"Не удалось создать папку "_s + folder);
    // Without a clock, the current local time names the file.
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    // Candidate names: index 0 gives "Corvane-<stamp>.pdf" and index 1 gives
    // "Corvane-<stamp>-1.pdf", and so on; the bytes are built once, before the name search starts.
    const QString base = QDir(folder).filePath(u"Corvane-"_s + ReportFileStamp(now));
    // The name is the program's own: whatever stands there (a file, a link planted in the
    // folder) is left alone and the next name taken.
    return WriteUnderFreeName(
        [&](int i) { return i == 0 ? base + u".pdf"_s : base + u'-' + QString::number(i) + u".pdf"_s; },
        ReportBytes(report, format));
}

TReportSaveOutcome SaveAndOpenReport(const QStringList &lines, const QString &folder, const TReportOpener &open,
                                     const TReportClock &clock)
{
    // The lines alone, with empty drawings, in the picture form.
    return SaveAndOpenReport(TReportDocument{lines, {}}, folder, TReportFormat::Picture, open, clock);
}

TReportSaveOutcome SaveAndOpenReport(const TReportDocument &report, const QString &folder, TReportFormat format,
                                     const TReportOpener &open, const TReportClock &clock)
{
    TReportSaveOutcome outcome;
    // An empty report is not an error: only Information is set, and FileName and Error stay empty.
    if (report.Lines.isEmpty()) {
        outcome.Information = u"Сначала выполните расчёт."_s;
        return outcome;
    }
    try {
        // Only EStressError becomes a message; any other exception leaves this function.
        outcome.FileName = SaveReportToFolder(report, folder, format, clock);
    } catch (const EStressError &e) {
        outcome.Error = e.message();
        return outcome;
    }
    // A missing opener counts as a failed open; the written file stays and FileName keeps its
    // path.
    if (!open || !open(outcome.FileName))
        outcome.Error = u"PDF сохранён, но не удалось открыть его: "_s + outcome.FileName;
    return outcome;
}
