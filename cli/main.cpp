#include "CliCommands.h"
#include "CliOutput.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

QList<CliCommandInfo> &registry()
{
    static QList<CliCommandInfo> commands;
    return commands;
}

QString usageText()
{
    QString out;
    out += QStringLiteral("Usage:\n");
    for (const CliCommandInfo &c : cliCommands())
        for (const QString &line : c.usage.split(u'\n'))
            out += QStringLiteral("  corvane-cli ") + line + u'\n';
    out += QStringLiteral("  corvane-cli --help | --version\n");
    out += QStringLiteral("STATE, applied in this order on the defaults:\n"
           "  --data DIR            seed folder of the reference tables (default: data beside the program)\n"
           "  --userdata DIR        user folder of the reference tables (never written)\n"
           "  --settings FILE       settings file (sections Input, Choice, Flags, Interface)\n"
           "  --set NAME=VALUE      Edit1..Edit36, RadioGroup1..11, CheckBox1..9, PalletL, PalletB,\n"
           "                        GostLoadEdition (1990|2014), Currency; repeatable\n"
           "  --select ID[,ID...]   select these papers of the paper catalogue\n"
           "  --request REQ         a box request: JSON text or file\n");
    return out;
}

} // namespace

CliRegistration::CliRegistration(const QString &name, const QString &usage, CliCommand run)
{
    registry().append({name, usage, std::move(run)});
}

const QList<CliCommandInfo> &cliCommands()
{
    return registry();
}

// Only drawing a report needs fonts and a GUI application (offscreen); the calculations run
// on a plain core application, which starts faster and touches no display settings.
bool needsGui(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if ((i == 1 && (a == "pdf" || a == "duty")) || a == "--report" || a.startsWith("--report="))
            return true;
    }
    return false;
}

int main(int argc, char **argv)
{
    if (!PrepareStandardStreams())
        return FinishOutput(0); // no answer can reach anyone: nothing is done
    std::unique_ptr<QCoreApplication> app;
    if (needsGui(argc, argv)) {
        // Reports draw text, which needs a GUI application; no window is ever shown.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("corvane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << usageText();
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h") {
        WriteOutput(usageText());
        return FinishOutput(0);
    }
    if (name == u"--version") {
        WriteOutput(QStringLiteral("corvane-cli " CORVANE_VERSION "\n"));
        return FinishOutput(0);
    }
    for (const CliCommandInfo &c : cliCommands())
        if (c.name == name)
            return FinishOutput(c.run(args));
    err << "corvane-cli: unknown command " << name << '\n' << usageText();
    return 2;
}
