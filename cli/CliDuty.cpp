// corvane-cli duty: the watch-folder duty without a display, for services and cron.
#include "CliCommands.h"
#include "CliState.h"

#include "StressDuty.h"
#include "StressErrors.h"
#include "StressIniFile.h"
#include "StressJsonInput.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressPaths.h"
#include "StressReport.h"
#include "StressVerdict.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {


// `result`: the calculation of the request, when it ran.
QByteArray outcomeJson(const TDutyOutcome &outcome, const TCalcFlowResult *result)
{
    TJsonWriter w;
    w.beginObject().member(u"ok", outcome.Error.isEmpty()).member(u"request", outcome.Request);
    w.key(u"report");
    outcome.Report.isEmpty() ? w.null() : w.value(outcome.Report);
    w.key(u"archive");
    outcome.Archive.isEmpty() ? w.null() : w.value(outcome.Archive);
    if (!outcome.Error.isEmpty())
        w.member(u"error", outcome.Error);
    else if (result)
        WriteVerdictMembers(w, *result);
    w.endObject();
    return w.text();
}

// SIGTERM and SIGINT only write a byte into this pipe; the event loop reads it between polls,
// so the request at hand is finished (or rolled back) before the program ends.
int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void installStopSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EDataError(qt_error_string(errno));
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

int RunDuty(const QStringList &arguments)
{
    return RunStateCommand(u"duty"_s, [&]() -> int {
        QStringList args = arguments;
        const bool once = args.removeAll(u"--once"_s) > 0;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions parsed =
            ParseStateOptions(args, {u"--language"_s, u"--base"_s, u"--pdf-format"_s}, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());
        // By default duty works where the Corvane window's duty does: its user folder, and its
        // settings file when there is one (a systemd user unit needs no arguments).
        const TProgramPaths paths = CurrentProgramPaths();
        QString base = paths.DutyBaseDir();
        std::optional<TReportFormat> format;
        TCliStateOptions options = parsed;
        if (options.SettingsFile.isEmpty() && QFileInfo::exists(paths.SettingsFile()))
            options.SettingsFile = paths.SettingsFile();
        for (const auto &[name, value] : taken) {
            if (name == u"--base") {
                base = value;
            } else if (name == u"--pdf-format") {
                format = ReadPdfFormat(value);
            } else {
                if (!LanguageCodes().contains(value, Qt::CaseInsensitive))
                    throw TUsageError(u"--language: one of "_s + LanguageCodes().join(u", "_s) + u" expected"_s);
                SetLanguage(value);
            }
        }

        TCliSession session(options);
        const TReportFormat reportFormat = format.value_or(session.Interface.ReportFormat);
        TDutySettings settings;
        try {
            TIniFile ini;
            if (!options.SettingsFile.isEmpty())
                ini = TIniFile::load(options.SettingsFile);
            settings = ReadDutySettings(ini);
        } catch (const EStressError &e) {
            throw TUsageError(e.message());
        }
        if (!settings.Enabled)
            throw TUsageError(u"duty is switched off in the settings ([Duty] Enabled=0)"_s);

        TDutyWatcher watcher;
        watcher.BaseDir = ResolveDutyFolder(base, QDir::currentPath());
        CreateDefaultDutyFolders(settings, watcher.BaseDir);

        // Every request starts from the same inputs: the STATE, never the previous request.
        const TStressEngine start = session.Engine;
        const TCalcFlowOptions flow = session.FlowOptions(false);
        // For the kill test: stop right after the claim so that it can be killed there.
        const bool stopAfterClaim = qEnvironmentVariableIsSet("CORVANE_DUTY_STOP_AFTER_CLAIM");
        std::optional<TCalcFlowResult> calculated; // of the request at hand
        TReportDrawings drawings;                  // of its report
        watcher.Calculate = [&](const QString &request) {
            if (stopAfterClaim)
                ::raise(SIGSTOP);
            session.Engine = start;
            TBoxInput input;
            ParseBoxInput(request, input);
            ApplyBoxInputValues(input, session.Engine);
            calculated = RunCalculationFlow(session.Engine, flow);
            drawings = reportFormat == TReportFormat::Text ? ReportDrawingsFor(session.Engine, *calculated, false)
                                                           : TReportDrawings();
            // the same lines the window's report holds
            return CalculationReport(
                BuildReportLines(ReportInputFor(session.Engine, flow, *calculated, QDateTime::currentDateTime())));
        };
        watcher.ReportBytes = [&](const QStringList &lines) {
            return ReportBytes(TReportDocument{lines, drawings}, reportFormat);
        };
        QString suspension;
        watcher.OnError = [&](const QString &message) {
            suspension = message;
            QCoreApplication::exit(1);
        };
        watcher.OnNotice = [](const QString &message) {
            QTextStream(stderr) << "corvane-cli duty: " << message << Qt::endl;
        };
        watcher.OnProcessed = [&calculated](const TDutyOutcome &outcome) {
            PrintJson(outcomeJson(outcome, calculated ? &*calculated : nullptr));
            calculated.reset();
        };

        installStopSignals();
        try {
            watcher.Apply(settings);
        } catch (const EStressError &e) {
            throw TUsageError(e.message());
        }

        int status = 0;
        if (once) {
            watcher.Poll();
            QCoreApplication::sendPostedEvents();
            status = suspension.isEmpty() ? 0 : 1;
        } else {
            QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
            QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });
            QTimer::singleShot(0, &watcher, &TDutyWatcher::Poll); // no wait for the first tick
            status = QCoreApplication::exec();
        }
        if (!suspension.isEmpty()) {
            QTextStream(stderr) << suspension << Qt::endl;
            status = 1;
        }
        return status;
    });
}
