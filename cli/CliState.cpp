/*
 * Turns the STATE options of calc and series into a prepared engine, runs the calculation flow and
 * prints one JSON answer. RunCalculationCommand wraps its body in RunStateCommand, which maps the
 * exception types to exit statuses: usage errors give 2 on stderr, request and calculation errors
 * give 1 with a failure document on stdout. Inside the body, ParseStateOptions strips the STATE
 * options out of the arguments, and ReadReportOptions checks the report options. Then TCliSession
 * builds a store and engine and applies the defaults, settings, --set values, paper selection and
 * request, in that order. CalculationJson writes the success document from the engine and the flow
 * result.
 */
#include "CliState.h"

#include "CliOutput.h"

#include "StressData.h"
#include "StressDefaults.h"
#include "StressDesign.h"
#include "StressErrors.h"
#include "StressGradeChoice.h"
#include "StressIniFile.h"
#include "StressJsonInput.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressNumbers.h"
#include "StressPaths.h"
#include "StressRandom.h"
#include "StressValidation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Removes only the value at i + 1 and leaves the option at i for the caller to remove. For
// example, with ["--data", "d", "x"] and i = 0 it returns "d" and leaves ["--data", "x"]. The
// caller's removeAt(0) then leaves ["x"]. An option given as the last argument is a usage error.
QString optionValue(QStringList &args, qsizetype i, const QString &option)
{
    if (i + 1 >= args.size())
        throw TUsageError(option + u" needs a value"_s);
    return args.takeAt(i + 1);
}

// "<prefix><n>" with n from 1 to last, without regard to letter case; 0 when it is not.
int numberedName(const QString &name, const QString &prefix, int last)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    const QString digits = name.mid(prefix.size());
    // A leading zero is refused, so "Edit01" is not another spelling of Edit1, and a bare prefix
    // such as "Edit" gives 0.
    if (digits.isEmpty() || digits.startsWith(u'0'))
        return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    // 0 serves as "not this kind of name", because every accepted n is at least 1. For example,
    // "edit36" with last 36 gives 36, while "Edit37" gives 0 and falls through to the later
    // branches.
    return ok && n >= 1 && n <= last ? n : 0;
}

// Any --set value that must be an integer goes through here, so the error message names both the
// option and the slot.
qint32 integerValue(const QString &name, const QString &value)
{
    qint32 v = 0;
    if (!TryReadInteger(value, v))
        throw TUsageError(u"--set "_s + name + u": an integer is expected, not \""_s + value + u'"');
    return v;
}

// Names are matched without regard to letter case, and the slot name is rebuilt from the number,
// so "edit5" writes Edit5. Text boxes take any text unchecked. A radio group takes -1 up to its
// item count minus one; with 3 items, -1, 0, 1 and 2 pass. A check box is checked by any non-zero
// integer. A name matching no branch is a usage error.
void applySet(TStressEngine &engine, TInterfaceSettings &ui, const QString &name, const QString &value)
{
    if (const int n = numberedName(name, u"Edit"_s, 36)) {
        engine.Slot(u"Edit"_s + QString::number(n))->Text = value;
    } else if (const int n = numberedName(name, u"RadioGroup"_s, 11)) {
        // A typed index out of range is a mistake of the command line and is refused; a
        // stored one (--settings) is clamped as the window shows it.
        const QString group = u"RadioGroup"_s + QString::number(n);
        const qint32 v = integerValue(name, value);
        const int items = RadioItemCount(group);
        if (v < -1 || v >= items)
            throw TUsageError(u"--set "_s + name + u": item index -1.."_s + QString::number(items - 1)
                              + u" expected"_s);
        engine.Slot(group)->ItemIndex = v;
    } else if (const int n = numberedName(name, u"CheckBox"_s, 9)) {
        engine.Slot(u"CheckBox"_s + QString::number(n))->Checked = integerValue(name, value) != 0;
    } else if (name.compare(u"PalletL"_s, Qt::CaseInsensitive) == 0
               || name.compare(u"PalletB"_s, Qt::CaseInsensitive) == 0) {
        try {
            // The value is parsed only to check it and the result is dropped. The text itself is
            // stored, because FlowOptions hands the pallet texts, not numbers, to the flow.
            ReadNumber(value);
        } catch (const EStressError &e) {
            throw TUsageError(u"--set "_s + name + u": "_s + e.message());
        }
        (name.compare(u"PalletL"_s, Qt::CaseInsensitive) == 0 ? ui.PalletLText : ui.PalletBText) = value;
    } else if (name.compare(u"GostLoadEdition"_s, Qt::CaseInsensitive) == 0) {
        const qint32 v = integerValue(name, value);
        if (v != 1990 && v != 2014)
            throw TUsageError(u"--set GostLoadEdition: 1990 or 2014 expected"_s);
        ui.GostLoadEdition = v;
    } else if (name.compare(u"RequiredMargin"_s, Qt::CaseInsensitive) == 0) {
        ui.RequiredMarginText = value; // read, like the inputs, when a board choice uses it
    } else if (name.compare(u"Currency"_s, Qt::CaseInsensitive) == 0) {
        if (value.size() > 12)
            throw TUsageError(u"--set Currency: at most 12 characters"_s);
        engine.CurrencyName = value;
    } else {
        throw TUsageError(u"--set: unknown name \""_s + name + u'"');
    }
}

// For each ID, scans the catalogue from its first record and marks the first record with that
// non-null ID. The scan costs IDs times records. A repeated ID marks the same record again, and an
// ID with no record is a usage error. Selection only ever sets Sel to true, so papers already
// selected by the defaults or settings stay selected.
void selectPapers(TClientDataset &raw, const QList<qint32> &ids)
{
    for (const qint32 id : ids) {
        bool found = false;
        for (raw.First(); !raw.Eof(); raw.Next()) {
            if (!raw.FieldByName(u"ID").IsNull() && raw.FieldByName(u"ID").AsInteger() == id) {
                raw.Edit();
                raw.FieldByName(u"Sel").SetAsBoolean(true);
                raw.Post();
                found = true;
                break;
            }
        }
        if (!found)
            throw TUsageError(u"--select: no paper with ID "_s + QString::number(id));
    }
    // Leaves the cursor on the first record after the last scan.
    raw.First();
}

} // namespace

// The folders start at the program's paths and are replaced by the last --data or --userdata.
// --set and --select accumulate in the order given. When an option is recognised, both it and its
// value are removed and i stays put. A positional argument is kept and i moves on. So STATE
// options may come before or after positional arguments, and an unknown "--" option stops parsing
// with a usage error.
TCliStateOptions ParseStateOptions(QStringList &args, const QStringList &extra,
                                   QList<QPair<QString, QString>> &taken)
{
    TCliStateOptions o;
    const TProgramPaths paths = CurrentProgramPaths(); // the folders the Corvane window reads
    o.DataDir = paths.SeedDir;
    o.UserDir = paths.UserDir;
    qsizetype i = 0;
    while (i < args.size()) {
        const QString a = args.at(i);
        if (a == u"--data") {
            o.DataDir = optionValue(args, i, a);
        } else if (a == u"--userdata") {
            o.UserDir = optionValue(args, i, a);
        } else if (a == u"--settings") {
            o.SettingsFile = optionValue(args, i, a);
        } else if (a == u"--set") {
            const QString v = optionValue(args, i, a);
            // -1 (no '=') and 0 (empty name) are both refused. Only the first '=' splits, so
            // "Edit1=a=b" gives the name Edit1 and the value "a=b", and "Edit1=" gives an empty
            // text.
            const qsizetype eq = v.indexOf(u'=');
            if (eq <= 0)
                throw TUsageError(u"--set needs NAME=VALUE, not \""_s + v + u'"');
            o.Sets.append({v.left(eq), v.mid(eq + 1)});
        } else if (a == u"--select") {
            const QString v = optionValue(args, i, a);
            // Every comma-separated part must read as an integer. The IDs are only collected here
            // and are looked up in the catalogue when the session is built.
            for (const QString &id : v.split(u',')) {
                qint32 n = 0;
                if (!TryReadInteger(id, n))
                    throw TUsageError(u"--select: an ID is an integer, not \""_s + id + u'"');
                o.SelectIds.append(n);
            }
        } else if (a == u"--request") {
            o.Request = optionValue(args, i, a);
            // The request is only stored here; TCliSession parses it, after everything else is
            // applied.
            o.HasRequest = true;
        } else if (extra.contains(a)) {
            // Repeats are all kept, and TakenOption later picks the last one.
            taken.append({a, optionValue(args, i, a)});
        } else if (a.startsWith(u"--")) {
            throw TUsageError(u"unknown option "_s + a);
        } else {
            ++i;
            continue;
        }
        args.removeAt(i);
    }
    return o;
}

TCliSession::TCliSession(const TCliStateOptions &options)
{
    // A dangling symbolic link counts as present. For a folder option it is therefore refused as
    // not a folder rather than replaced by the seeds.
    const auto absent = [](const QString &path) {
        const QFileInfo info(path);
        return !info.exists() && !info.isSymLink();
    };
    if (!options.SettingsFile.isEmpty() && absent(options.SettingsFile))
        throw TUsageError(u"--settings: no such file "_s + options.SettingsFile);
    // A folder option that names something else than a folder would silently give the seeds.
    for (const auto &[option, folder] : {std::pair{u"--data"_s, options.DataDir}, {u"--userdata"_s, options.UserDir}})
        if (!absent(folder) && !QFileInfo(folder).isDir())
            throw TUsageError(option + u": not a folder: "_s + folder);
    // The store creates its user folder when it is missing; an empty temporary folder
    // stands in for a missing one, so that nothing is written beside the program.
    QString userDir = options.UserDir;
    if (absent(userDir)) {
        // QTemporaryDir removes its folder when destroyed. FEmptyUserDir is declared before
        // FStore, so the store is destroyed first and the folder outlives it.
        FEmptyUserDir = std::make_unique<QTemporaryDir>();
        userDir = FEmptyUserDir->path();
    }
    FStore = std::make_unique<TStressData>(options.DataDir, userDir);
    // The engine borrows the store; the session keeps ownership in FStore.
    Engine.fdm = FStore.get();
    ApplyDefaults(Engine);
    // The pallet texts start from the defaults, so a settings file or --set that leaves them out
    // still hands the default sizes to the flow.
    Interface.PalletLText = NumberText(Engine.PalletL);
    Interface.PalletBText = NumberText(Engine.PalletB);

    if (!options.SettingsFile.isEmpty()) {
        TIniFile settings;
        try {
            settings = TIniFile::load(options.SettingsFile);
        } catch (const EStressError &e) {
            // A settings file that cannot be loaded is a usage error (exit 2), not a calculation
            // failure.
            throw TUsageError(u"--settings: "_s + e.message()); // the message names the file
        }
        // A stored pallet size that is no number is data, not usage: a --set below may
        // still correct it, and otherwise the calculation refuses it as the window's does.
        ApplySettings(settings, Engine, Interface);
    }
    // The --set values come after the settings, so a --set overrides a stored value of the same
    // slot.
    for (const auto &[name, value] : options.Sets)
        applySet(Engine, Interface, name, value);
    selectPapers(FStore->Raw, options.SelectIds);
    // The window keeps the paper catalogue filtered to the composition from its start on;
    // operations that walk it (ECT, CTK3) see the selected papers only, as there.
    FStore->Raw.SetFilter(u"Sel = True"_s);
    FStore->Raw.SetFiltered(true);
    if (options.HasRequest) {
        TBoxInput input;
        try {
            // Only a request that cannot be read becomes a TRequestError, which gets the
            // input-JSON prefix. Errors while applying the values stay EStressError. The request
            // is applied last, so its values override --set for the slots it sets.
            ParseBoxInput(options.Request, input);
        } catch (const EStressError &e) {
            throw TRequestError(e.message());
        }
        ApplyBoxInputValues(input, Engine);
    }
}

TCliSession::~TCliSession() = default;

// The flow receives the pallet sizes as texts, so a value that is not a number is refused by the
// calculation rather than here.
TCalcFlowOptions TCliSession::FlowOptions(bool series) const
{
    TCalcFlowOptions o;
    o.Series = series;
    o.GostLoadEdition = Interface.GostLoadEdition;
    o.PalletLText = Interface.PalletLText;
    o.PalletBText = Interface.PalletBText;
    return o;
}

void PrintJson(const QByteArray &json)
{
    WriteOutput(json + '\n');
}

// Every failure document has exactly the two members ok (false) and error.
QByteArray FailureJson(const QString &message)
{
    TJsonWriter w;
    w.beginObject().member(u"ok", false).member(u"error", message).endObject();
    return w.text();
}

// The return value is the exit status of a failed request or calculation.
int PrintFailure(const QString &message)
{
    PrintJson(FailureJson(message));
    return 1;
}

// For example, "--x" given to calc prints "corvane-cli calc: unknown option --x" followed by the
// help hint.
int PrintUsageError(const QString &command, const QString &message)
{
    QTextStream err(stderr);
    err << "corvane-cli " << command << ": " << message << '\n';
    err << "Run corvane-cli --help for the usage.\n";
    return 2;
}

// The body's own return value is the exit status. A usage error gives 2 on stderr, an unreadable
// request gives 1 with a prefixed message on stdout, and any other EStressError gives 1 with its
// message. Exceptions of other types are not caught here.
int RunStateCommand(const QString &command, const std::function<int()> &body)
{
    try {
        return body();
    } catch (const TUsageError &e) {
        return PrintUsageError(command, e.message());
    } catch (const TRequestError &e) {
        return PrintFailure(u"Ошибка входного JSON: "_s + e.message());
    } catch (const EStressError &e) {
        return PrintFailure(e.message());
    }
}

// Members are written in a fixed order: ok, rows, labels, status, last, then gost2014, seed and
// report when present, then inputs, captions, the verdict and gradeChoice. The label table and the
// input and caption tables are function statics, built on the first call and reused by every later
// answer.
QByteArray CalculationJson(const TStressEngine &engine, const TCalcFlowResult &result, bool series,
                           const QString &reportPath, const TGradeComparison *gradeChoice)
{
    TJsonWriter w;
    w.beginObject();
    w.member(u"ok", true);
    w.key(u"rows").beginArray();
    for (const TResultRow &row : result.Rows)
        w.beginArray().value(row.Title).value(row.Value).endArray();
    w.endArray();
    w.key(u"labels").beginObject();
    // The result labels in declaration order, by member: batch answers thousands of these.
    static constexpr std::pair<QStringView, TCalcValue TStressEngine::*> labels[] = {
#define CORVANE_LABEL_ENTRY(name) {u"" #name, &TStressEngine::name},
        CORVANE_LABEL_SLOTS(CORVANE_LABEL_ENTRY)
#undef CORVANE_LABEL_ENTRY
    };
    // Only labels with a non-empty caption in this engine are written, and the captions object
    // below lists the same labels.
    for (const auto &[name, slot] : labels) {
        const QString &caption = (engine.*slot).Caption;
        if (!caption.isEmpty())
            w.member(name, caption);
    }
    w.endObject();
    w.member(u"status", result.Status);
    w.key(u"last").beginObject();
    w.member(u"PP", engine.LastPP).member(u"ECT", engine.LastECT).member(u"McKee", engine.LastMcKee);
    w.member(u"Lab", engine.LastLab).member(u"Box", engine.LastBox).member(u"Rings", engine.LastRings);
    w.member(u"BCTLower", engine.LastBCTLower).member(u"BCTUpper", engine.LastBCTUpper);
    w.key(u"Factors").beginArray();
    for (const double f : engine.LastFactors)
        w.value(f);
    w.endArray();
    w.endObject();
    if (result.HasGost2014) {
        w.key(u"gost2014").beginObject();
        w.member(u"force", result.Gost2014Force).member(u"applicable", result.Gost2014Applicable);
        w.endObject();
    }
    if (series)
        w.member(u"seed", qint64(result.Seed));
    if (!reportPath.isEmpty())
        w.member(u"report", reportPath);
    // What the answer was computed from and what its slots mean, so that a reader needs no
    // table of slot names: every input as --set would take it, and the caption of every input
    // and of every label above.
    // Both are built for thousands of batch answers: the inputs read through member pointers,
    // the captions of the inputs as one fragment and each label's caption as its own.
    struct TInputSlot
    {
        QString Name;
        TCalcValue TStressEngine::*Slot = nullptr; // none for the pallet sizes
        TDesignKind Kind = TDesignKind::Edit;
    };
    // Maps each member name from the slot macros to its member pointer, then walks InputSlotNames
    // in order. A name the macros do not cover gets a null pointer. A name without a design
    // control is treated as a text box.
    static const QList<TInputSlot> inputs = [] {
        QHash<QString, TCalcValue TStressEngine::*> members;
#define CORVANE_INPUT_MEMBER(name) members.insert(u"" #name ""_s, &TStressEngine::name);
        CORVANE_EDIT_SLOTS(CORVANE_INPUT_MEMBER)
        CORVANE_RADIO_SLOTS(CORVANE_INPUT_MEMBER)
        CORVANE_CHECK_SLOTS(CORVANE_INPUT_MEMBER)
#undef CORVANE_INPUT_MEMBER
        QList<TInputSlot> all;
        for (const QString &name : InputSlotNames()) {
            const TDesignControl *c = FindDesignControl(name);
            all.append({name, members.value(name), c ? c->Kind : TDesignKind::Edit});
        }
        return all;
    }();
    w.key(u"inputs").beginObject();
    for (const TInputSlot &input : inputs) {
        if (!input.Slot) {
            w.member(input.Name, NumberText(input.Name == u"PalletL" ? engine.PalletL : engine.PalletB));
            continue;
        }
        const TCalcValue &v = engine.*input.Slot;
        // Each value is written as --set takes it: the radio index in decimal, a check box as "1"
        // or "0", a text box as its text. So the inputs object can be replayed as --set NAME=VALUE
        // pairs.
        if (input.Kind == TDesignKind::RadioGroup)
            w.member(input.Name, QString::number(v.ItemIndex));
        else if (input.Kind == TDesignKind::CheckBox)
            w.member(input.Name, v.Checked ? u"1"_s : u"0"_s);
        else
            w.member(input.Name, v.Text);
    }
    w.endObject();
    // Builds one quoted JSON member, "name":"value", as raw bytes for the prebuilt fragments.
    const auto memberText = [](const QString &name, const QString &value) {
        return TJsonWriter::quoted(name) + ':' + TJsonWriter::quoted(value);
    };
    // An identity translation, so the captions are the design texts as they stand. Because they
    // are built once, a language set by a later call does not change them.
    const auto source = [](const QString &text) { return text; };
    static const QByteArray inputCaptions = [&] {
        QByteArrayList parts;
        for (const QString &name : InputSlotNames())
            parts << memberText(name, SlotCaption(name, source));
        return parts.join(',');
    }();
    static const QList<QByteArray> labelCaptions = [&] {
        QList<QByteArray> all;
        for (const auto &[name, slot] : labels)
            all << memberText(name.toString(), SlotCaption(name.toString(), source));
        return all;
    }();
    QByteArray captions;
    // Room for the input captions plus the label captions appended per call.
    captions.reserve(inputCaptions.size() + 4096);
    captions += '{';
    captions += inputCaptions;
    // labels and labelCaptions come from the same array in the same order, so index i names the
    // same label in both.
    for (std::size_t i = 0; i < std::size(labels); ++i)
        if (!(engine.*labels[i].second).Caption.isEmpty())
            captions.append(',').append(labelCaptions[qsizetype(i)]);
    captions += '}';
    // The fragment is inserted as is, since its names and values were quoted when it was built.
    w.key(u"captions").raw(captions);
    // What the answer means for the box, after everything scripts read before it came.
    WriteVerdictMembers(w, result);
    // calc and series pass no grade choice, so this member appears only for callers that supply
    // one.
    if (gradeChoice) {
        w.key(u"gradeChoice").beginObject();
        WriteGradeComparison(w, *gradeChoice);
        w.endObject();
    }
    w.endObject();
    return w.text();
}

// The last occurrence wins. For example, [("--seed","1"), ("--seed","5")] gives "5" with given
// true. With no match, the result is an empty string and given is false.
QString TakenOption(const QList<QPair<QString, QString>> &taken, const QString &name, bool &given)
{
    given = false;
    QString value;
    for (const auto &[option, v] : taken)
        if (option == name) {
            value = v;
            given = true;
        }
    return value;
}

QStringList ReportOptionNames()
{
    return {u"--report"_s, u"--time"_s, u"--language"_s, u"--pdf-format"_s};
}

TReportFormat ReadPdfFormat(const QString &value)
{
    const std::optional<TReportFormat> format = ReportFormatFromText(value);
    if (!format)
        throw TUsageError(u"--pdf-format: text or picture expected, not \""_s + value + u'"');
    return *format;
}

TReportFormat SessionReportFormat(const TCliSession &session, const TCliReportOptions &options)
{
    // An explicit --pdf-format overrides the Interface settings' ReportFormat.
    return options.Format.value_or(session.Interface.ReportFormat);
}

TCliReportOptions ReadReportOptions(const QList<QPair<QString, QString>> &taken)
{
    TCliReportOptions o;
    bool given = false;
    o.File = TakenOption(taken, u"--report"_s, given);
    // "--report" with an empty value is refused, but an absent --report leaves File empty, which
    // means no report.
    if (given && o.File.isEmpty())
        throw TUsageError(u"--report needs a file name"_s);
    // An empty --language value still counts as given.
    o.Language = TakenOption(taken, u"--language"_s, o.HasLanguage);
    const QString format = TakenOption(taken, u"--pdf-format"_s, given);
    if (given)
        o.Format = ReadPdfFormat(format);
    const QString time = TakenOption(taken, u"--time"_s, given);
    if (given) {
        o.Time = QDateTime::fromString(time, Qt::ISODateWithMs);
        if (!o.Time.isValid())
            throw TUsageError(u"--time: a local time such as 2025-01-31T14:25:00 is expected, not \""_s + time + u'"');
        // A time with a zone or an offset is shown as the local time it stands for.
        if (o.Time.timeSpec() != Qt::LocalTime)
            o.Time = o.Time.toLocalTime();
    }
    return o;
}

int RunCalculationCommand(const QStringList &arguments, bool series)
{
    const QString command = series ? u"series"_s : u"calc"_s;
    // Every argument check here runs before TCliSession touches any data, so a bad command line is
    // reported without loading the tables.
    return RunStateCommand(command, [&]() {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        QStringList extra = ReportOptionNames();
        // For calc, --seed is not in the extra list, so it falls through to the unknown-option
        // error.
        if (series)
            extra << u"--seed"_s;
        const TCliStateOptions options = ParseStateOptions(args, extra, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());
        qint32 seed = 0;
        if (series) {
            QString seedText;
            bool seedGiven = false;
            // Like TakenOption, the last --seed wins.
            for (const auto &[name, value] : taken)
                if (name == u"--seed") {
                    seedText = value;
                    seedGiven = true;
                }
            if (!seedGiven)
                throw TUsageError(u"--seed N is required"_s);
            if (!TryReadInteger(seedText, seed))
                throw TUsageError(u"--seed: a 32-bit integer is expected, not \""_s + seedText + u'"');
        }
        const TCliReportOptions report = ReadReportOptions(taken);
        // Report options without --report are refused rather than silently ignored.
        if (report.File.isEmpty() && (report.Time.isValid() || report.HasLanguage))
            throw TUsageError(u"--time and --language go with --report FILE.pdf"_s);
        if (report.File.isEmpty() && report.Format)
            throw TUsageError(u"--pdf-format goes with --report FILE.pdf"_s);
        TCliSession session(options);
        // The language is set before the flow and the report are built; without --language, the
        // settings' language applies.
        SetLanguage(report.HasLanguage ? report.Language : session.Interface.Language);
        const TReportFormat format = SessionReportFormat(session, report);
        TCalcFlowResult result;
        TSessionReportSaver saveReport;
        try {
            if (series)
                SetRandSeed(seed);
            result = RunCalculationFlow(session.Engine, session.FlowOptions(series));
            if (!report.File.isEmpty())
                saveReport = PrepareSessionReport(session, result, series, report.Time, format);
        } catch (const EStressError &e) {
            return PrintFailure(CalculationFailurePrefix(series) + e.message());
        }
        QString reportPath;
        if (!report.File.isEmpty()) {
            // The file is written outside the try. An EStressError here reaches RunStateCommand,
            // which prints its message without the calculation prefix.
            saveReport(report.File);
            // The answer names the report by its absolute path.
            reportPath = QFileInfo(report.File).absoluteFilePath();
        }
        PrintJson(CalculationJson(session.Engine, result, series, reportPath));
        return 0;
    });
}
