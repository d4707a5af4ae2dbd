// A stand-in for the Corvane program around its single-instance start, for tests that need
// real processes: instance_peer RUNTIME_DIR [program arguments...]
// As the first copy it prints "first" once it holds the lock and "listening" once others can
// reach it, then one line per hook call; its import accepts a request containing "ok" and
// rejects anything else. As a second copy it hands its request over; failures go to stderr
// with exit code 1. SIGTERM or SIGINT end it normally. INSTANCE_PEER_LISTEN_DELAY_MS holds
// the first copy between taking the lock and listening, as a slow window creation would.

#include "StressCommandLine.h"
#include "StressErrors.h"
#include "StressHandoff.h"
#include "StressInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &byte, 1);
}

void Say(const QString &line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = StartArguments(argc, argv);
    QCoreApplication app(argc, argv);
    if (arguments.isEmpty() || ::pipe(SignalPipe) != 0)
        return 2;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    QSocketNotifier quit(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    try {
        const TStartOptions options = ReadCommandLine(arguments.mid(1), QDir::currentPath());
        TStressInstance instance(arguments.at(0));
        if (!instance.TakeLock()) {
            instance.HandOff(options.Request);
            return 0;
        }
        Say(u"first"_s);

        const THandoffHooks hooks{
            [](const QString &request) {
                Say(u"import %1: %2"_s.arg(request.size()).arg(request.left(200)));
                if (!request.contains(u"ok"))
                    throw EDataError(u"отклонено"_s);
            },
            [] { Say(u"restore"_s); },
            [](const QString &text) { Say(u"status "_s + text); }};
        QThread::msleep(qEnvironmentVariableIntValue("INSTANCE_PEER_LISTEN_DELAY_MS"));
        instance.Listen([&hooks](const QString &text) { return ReceiveHandoff(text, hooks); });
        Say(u"listening"_s);

        if (!options.Request.isEmpty()) {
            try {
                hooks.ImportRequest(options.Request);
            } catch (const EStressError &e) {
                Say(u"startup "_s + JsonInputFailurePrefix() + e.message());
            }
        }
        if (options.Standby)
            Say(u"standby"_s);
        return QCoreApplication::exec();
    } catch (const EStressError &e) {
        std::fputs(e.message().toUtf8().append('\n').constData(), stderr);
        return 1;
    }
}
