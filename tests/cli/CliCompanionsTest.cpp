/*
 * Runs the built corvane-cli as a child process inside a temporary folder that stands in for home,
 * PATH, XDG data folders and the user folder, and compares its JSON output with expected objects.
 * The fixture's write places files, optionally executable, under the temporary root, and run
 * starts the binary with an environment pointing at that root and always appends --userdata. One
 * test drives the companions report of where each companion program was found or why it was passed
 * over. The other drives export: the file it writes, a refused box, and usage errors that must
 * leave the user folder uncreated.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one finished run; json() yields an empty object when stdout does not parse as a JSON
// object, so a failed parse shows up as a mismatch rather than a crash.
struct TRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Folder of the built binaries, fixed at compile time; the Gost expectation also uses it as the
// program folder.
const QString Bin = QStringLiteral(TEST_BINARY_DIR "/bin");

// corvane-cli with a fake home, PATH and user folder.
class CliCompanionsTest : public ::testing::Test
{
protected:
    // Every expected path is built here, so it is absolute and cleaned the same way for the
    // fixture's files and for comparison with the CLI's output.
    QString at(const QString &relative) const { return QDir::cleanPath(root.filePath(relative)); }
    QString write(const QString &relative, const QByteArray &content, bool executable = false)
    {
        const QString path = at(relative);
        // Creates the parent folders first, so a nested file like home/apps/palletizer needs one
        // call.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // EXPECT rather than ASSERT because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Owner read, write and execute only, so the fake programs are executable shell scripts.
        if (executable)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    TRun run(const QStringList &args)
    {
        // Starts from the real environment and then replaces or drops each variable that could
        // lead the lookup outside the temporary root.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, at(u"home"_s));
        // With XDG_DATA_HOME and XDG_CONFIG_HOME unset, the XDG defaults fall under the fake HOME.
        env.remove(u"XDG_DATA_HOME"_s);
        env.remove(u"XDG_CONFIG_HOME"_s);
        env.insert(u"XDG_DATA_DIRS"_s, at(u"share"_s));
        // A relative entry comes first on purpose: the companions test expects "relbin" to be
        // reported as ignored even though a matching program sits in it.
        env.insert(u"PATH"_s, u"relbin:"_s + at(u"bin"_s));
        // Techcard is given by environment; the other QUILLON_* variables are removed so those
        // companions must come from the ini file, PATH or the program folder.
        env.insert(u"QUILLON_TECHCARD"_s, at(u"cfg/techcard"_s));
        env.remove(u"QUILLON_GOST"_s);
        env.remove(u"QUILLON_PALLETIZER"_s);
        env.remove(u"QUILLON_CALCULATOR"_s);
        env.remove(u"QUILLON_STANDARDS"_s);
        QProcess p;
        p.setProcessEnvironment(env);
        // Working in the root makes the relative PATH entry and the "Standards" file reachable if
        // the CLI looked at the current folder.
        p.setWorkingDirectory(root.path());
        // --userdata always goes after the test's own arguments, so a stray "extra" in a usage
        // case still sits before it.
        p.start(Bin + u"/corvane-cli"_s, args + QStringList{u"--userdata"_s, at(u"userdata"_s)});
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    QTemporaryDir root;
};

// Expected "where" entry of one companion; "names" is added only when non-empty, so an entry built
// with no names, like Standards', has no such key.
QJsonObject where(const QJsonValue &source, const QJsonValue &score, const QJsonValue &from,
                  const QStringList &names, const QStringList &ignored)
{
    QJsonObject o{{u"source"_s, source}, {u"score"_s, score}, {u"from"_s, from},
                  {u"ignored"_s, QJsonArray::fromStringList(ignored)}};
    if (!names.isEmpty())
        o.insert(u"names"_s, QJsonArray::fromStringList(names));
    return o;
}

TEST_F(CliCompanionsTest, CompanionsExplainsWhatWasFound)
{
    // Palletizer's path uses %HOME%, which must expand to the fake home; Standards is a bare name,
    // which the CLI is expected to refuse as not absolute.
    write(u"userdata/integrations.ini"_s, "[Programs]\nPalletizer=\"%HOME%/apps/palletizer\"\nStandards=Standards\n");
    write(u"home/apps/palletizer"_s, "#!/bin/sh\n", true);
    write(u"cfg/techcard"_s, "#!/bin/sh\n", true);
    // Found through the absolute PATH entry, so its entry has source "path", score 300 and the
    // fake bin folder as "from".
    write(u"bin/BoxCalculator"_s, "#!/bin/sh\n", true);
    write(u"relbin/trenova"_s, "#!/bin/sh\n", true); // relative PATH entry: never looked at
    write(u"Standards"_s, "#!/bin/sh\n", true);        // in the current folder: never looked at

    const TRun r = run({u"companions"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = r.json();
    const QString ini = at(u"userdata/integrations.ini"_s);
#ifdef WITH_TRENOVA
    const QJsonValue gost = Bin + u"/trenova"_s;
    const QJsonObject gostWhere = where(u"program-folder"_s, QJsonValue::Null, Bin, {u"trenova"_s, u"gost9142"_s}, {});
#else
    const QJsonValue gost = QJsonValue::Null;
    const QJsonObject gostWhere = where(QJsonValue::Null, QJsonValue::Null, QJsonValue::Null, {u"trenova"_s, u"gost9142"_s}, {});
#endif
    // QJsonObject equality ignores key order, so this checks content only.
    const QJsonObject expected{
        {u"ok"_s, true},
        {u"settings"_s, ini},
        {u"paths"_s, QJsonObject{{u"Gost"_s, gost},
                                 {u"Palletizer"_s, at(u"home/apps/palletizer"_s)},
                                 {u"Techcard"_s, at(u"cfg/techcard"_s)},
                                 {u"Calculator"_s, at(u"bin/BoxCalculator"_s)},
                                 {u"Standards"_s, QJsonValue::Null}}},
        {u"where"_s, QJsonObject{
            {u"Gost"_s, gostWhere},
            {u"Palletizer"_s, where(u"ini"_s, QJsonValue::Null, ini, {u"palletizer"_s, u"quillon-palletizer"_s}, {})},
            {u"Techcard"_s, where(u"environment"_s, QJsonValue::Null, u"QUILLON_TECHCARD"_s, {u"techcard"_s, u"quillon-techcard"_s}, {})},
            {u"Calculator"_s, where(u"path"_s, 300, at(u"bin"_s), {u"boxcalculator"_s, u"quillon-calculator"_s}, {})},
            {u"Standards"_s, where(QJsonValue::Null, QJsonValue::Null, QJsonValue::Null, {},
                                   {ini + u": \"Standards\" is not an absolute path"_s})},
        }},
        {u"ignoredPathEntries"_s, QJsonArray{u"relbin"_s}},
    };
    EXPECT_EQ(o, expected) << r.out.toStdString();
    // Pins the text order of the first two keys, which the object comparison above cannot see.
    EXPECT_TRUE(r.out.startsWith("{\"ok\":true,\"settings\":")) << r.out.toStdString();
}

TEST_F(CliCompanionsTest, ExportWritesWhatTheButtonWrites)
{
    // No ini file or programs are set up: export needs none of them.
    const QString out = at(u"out/palletizer.json"_s);
    QDir().mkpath(at(u"out"_s));
    // Each --set overrides one input by its field name: Edit1=600 comes out as the top-level
    // length 600 and PalletL=1000 as pallet.length.
    TRun r = run({u"export"_s, u"Palletizer"_s, out, u"--set"_s, u"Edit1=600"_s, u"--set"_s, u"PalletL=1000"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.json(), (QJsonObject{{u"ok"_s, true}, {u"file"_s, out}}));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Checked on the raw text to pin the leading keys and their order.
    EXPECT_TRUE(text.startsWith("{\"source\":\"Corvane\",\"length\":600,")) << text.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(doc.value(u"pallet").toObject().value(u"length").toDouble(), 1000);
    // The box weight was not set here, so 2.5 comes from the CLI's own starting inputs.
    EXPECT_EQ(doc.value(u"box").toObject().value(u"weight").toDouble(), 2.5);
    EXPECT_FALSE(doc.contains(u"grossMassKg"));

    // Gost is the only kind with the masses and the stack.
    r = run({u"export"_s, u"gost"_s, at(u"out/gost.json"_s)});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile g(at(u"out/gost.json"_s));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // With no --set, the stack count of 10 likewise comes from the starting inputs.
    EXPECT_EQ(QJsonDocument::fromJson(g.readAll()).object().value(u"stackCount").toInt(), 10);

    // A box the button would refuse writes nothing.
    r = run({u"export"_s, u"techcard"_s, at(u"out/bad.json"_s), u"--set"_s, u"Edit3=0"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.trimmed(), QByteArray("{\"ok\":false,\"error\":\"Размеры должны быть положительными.\"}"));
    EXPECT_FALSE(QFileInfo::exists(at(u"out/bad.json"_s)));

    // clang-format off
    const QList<QStringList> usage = {
        {u"export"_s},
        {u"export"_s, u"gost"_s},
        {u"export"_s, u"standards"_s, at(u"out/x.json"_s)},
        {u"export"_s, u"gost"_s, at(u"out/x.json"_s), u"extra"_s},
        {u"companions"_s, u"extra"_s},
    };
    // clang-format on
    for (const QStringList &args : usage)
        EXPECT_EQ(run(args).status, 2) << args.join(u' ').toStdString();
    // The usage cases (no kind, no file, the standards kind, a stray argument) each exit 2; across
    // every run here --userdata pointed at a folder that must still not exist afterwards.
    EXPECT_FALSE(QFileInfo::exists(at(u"userdata"_s))) << "the user folder was written";
}

} // namespace
