#include "CliCommands.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

QList<CliCommandInfo> &registry()
{
    static QList<CliCommandInfo> commands;
    return commands;
}

void printUsage(QTextStream &out)
{
    out << "Usage:\n";
    for (const CliCommandInfo &c : cliCommands())
        for (const QString &line : c.usage.split(u'\n'))
            out << "  corvane-cli " << line << '\n';
    out << "  corvane-cli --help | --version\n";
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

int main(int argc, char **argv)
{
    // Reports draw text, which needs a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("corvane-cli"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    QStringList args = QGuiApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == u"--help" || name == u"-h") {
        printUsage(out);
        return 0;
    }
    if (name == u"--version") {
        out << "corvane-cli " << CORVANE_VERSION << '\n';
        return 0;
    }
    for (const CliCommandInfo &c : cliCommands())
        if (c.name == name)
            return c.run(args);
    err << "corvane-cli: unknown command " << name << '\n';
    printUsage(err);
    return 2;
}
