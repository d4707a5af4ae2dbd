#pragma once

#include "StressCalcFlow.h"
#include "StressModel.h"
#include "StressReportFormat.h"
#include "StressSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class TStressData;
struct TGradeComparison;

// A wrong command line: the message goes to stderr and the program ends with status 2.
class TUsageError : public std::runtime_error
{
public:
    explicit TUsageError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &message() const { return FMessage; }

private:
    QString FMessage;
};

// The STATE options shared by calc, series and op, in the order they are applied.
struct TCliStateOptions
{
    QString DataDir;
    QString UserDir;
    QString SettingsFile;
    QList<QPair<QString, QString>> Sets; // --set NAME=VALUE, in order
    QList<qint32> SelectIds;
    QString Request;
    bool HasRequest = false;
};

// Reads the STATE options out of `args`; every other argument is left in `args` in order.
// `extra` names further options with one value that the command takes itself (e.g. --seed);
// they are moved into `taken` as "name", "value" pairs.
TCliStateOptions ParseStateOptions(QStringList &args, const QStringList &extra,
                                   QList<QPair<QString, QString>> &taken);

// A fresh engine on the reference tables with the STATE applied. Nothing is ever saved.
class TCliSession
{
public:
    explicit TCliSession(const TCliStateOptions &options);
    ~TCliSession();

    TStressEngine Engine;
    TInterfaceSettings Interface;

    TCalcFlowOptions FlowOptions(bool series) const;

private:
    std::unique_ptr<QTemporaryDir> FEmptyUserDir;
    std::unique_ptr<TStressData> FStore;
};

// A request that cannot be read: the message of the box document reader, shown with the
// prefix the program uses for input JSON.
class TRequestError : public std::runtime_error
{
public:
    explicit TRequestError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &message() const { return FMessage; }

private:
    QString FMessage;
};

// Writes one JSON document and a line break to stdout.
void PrintJson(const QByteArray &json);
// The failure document {"ok":false,"error":<message>}.
QByteArray FailureJson(const QString &message);
// Prints FailureJson and returns 1.
int PrintFailure(const QString &message);
// Prints the usage error and returns 2.
int PrintUsageError(const QString &command, const QString &message);

// Runs a calc or series command body with the common error handling.
int RunStateCommand(const QString &command, const std::function<int()> &body);

// The success document of calc and series; `reportPath`, when given, names the PDF report
// written beside it; `gradeChoice`, when given, is written last as the member "gradeChoice".
QByteArray CalculationJson(const TStressEngine &engine, const TCalcFlowResult &result, bool series,
                           const QString &reportPath = QString(), const TGradeComparison *gradeChoice = nullptr);

// The input slots in the order corvane-cli lists them (CliInputs.cpp): Edit1..Edit36,
// RadioGroup1..RadioGroup11, CheckBox1..CheckBox9, PalletL, PalletB.
const QStringList &InputSlotNames();
// An input slot's value as --set takes it: a text box's text, a radio group's item index, a
// check box's 1 or 0, a pallet size in mm.
QString InputSlotText(const TStressEngine &engine, const QString &name);
// What an input slot or a result label means: its caption from the window's design texts (or
// the results list's title), each text passed through `translate`.
QString SlotCaption(const QString &name, const std::function<QString(const QString &)> &translate);

// The body of calc (series = false) and series: STATE, then the calculation flow.
int RunCalculationCommand(const QStringList &args, bool series);

// The last value of an option that ParseStateOptions took; `given` tells whether it was given.
QString TakenOption(const QList<QPair<QString, QString>> &taken, const QString &name, bool &given);

// The report options of calc, series and report.
struct TCliReportOptions
{
    QString File;          // --report FILE.pdf: write the report there (calc, series)
    QDateTime Time;        // --time ISO-TIME: the report's time; invalid: the current time
    QString Language;      // --language CODE: the report's language instead of the settings'
    bool HasLanguage = false;
    // --pdf-format text|picture: the report's form instead of the settings' ReportFormat
    std::optional<TReportFormat> Format;
};
// The option names, for ParseStateOptions' `extra`.
QStringList ReportOptionNames();
// Reads them out of what ParseStateOptions took; a time that is not ISO 8601 is a usage error.
TCliReportOptions ReadReportOptions(const QList<QPair<QString, QString>> &taken);
// The form a report of the session is written in: --pdf-format, else the settings'.
TReportFormat SessionReportFormat(const TCliSession &session, const TCliReportOptions &options);
// Reads the value of --pdf-format; a usage error names the two forms.
TReportFormat ReadPdfFormat(const QString &value);
// The report of the session's calculation as the window saves it (its lines, and the drawings
// in the text form), built at once, so that a failure is the calculation's, and written by the
// function returned (CliReport.cpp; only the build of corvane-cli that draws has it, see
// CliCommands.h).
using TSessionReportSaver = std::function<void(const QString &file)>;
TSessionReportSaver PrepareSessionReport(const TCliSession &session, const TCalcFlowResult &result, bool series,
                                         const QDateTime &time, TReportFormat format);
