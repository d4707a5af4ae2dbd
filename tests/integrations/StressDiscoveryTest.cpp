/*
 * Tests companion-program discovery on a fake machine built under a temporary folder. HOME,
 * XDG_DATA_DIRS and PATH in a private QProcessEnvironment point into it, the /opt and
 * /usr/local/lib places are redirected, and integrations.ini lives under program/userdata. The
 * ordered tests plant a program in every place, call FindCompanion or FindStandards, delete the
 * hit and call again, so each rule must give way to the next in turn. Further tests cover which
 * files count, rejection of relative paths, CleanPath expansion and quoting, Exec parsing in
 * desktop entries, search depth, and TDiscoveryThread with its stop request.
 */
#include "StressDiscovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// Lets gtest print QString values as quoted text in failure output instead of raw bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A fake machine under a temporary folder: HOME, XDG folders, PATH, /opt, /usr/local/lib,
// the program folder with its userdata/integrations.ini.
class DiscoveryTest : public ::testing::Test
{
protected:
    // cleanPath keeps expected paths free of doubled separators and dot segments, so they compare
    // equal to the paths discovery returns.
    QString at(const QString &relative) const { return QDir::cleanPath(root.filePath(relative)); }

    // Creates any missing parent folders and truncates an existing file, so a test can rewrite a
    // file such as integrations.ini.
    QString write(const QString &relative, const QByteArray &content)
    {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    // A shell script that exits 0. With executable set to false the execute bit stays off, which
    // tests that plain files are skipped.
    QString program(const QString &relative, bool executable = true)
    {
        const QString path = write(relative, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // A minimal desktop entry. The caller supplies the Exec text with any quoting and field codes.
    QString desktopEntry(const QString &relative, const QString &exec)
    {
        return write(relative, "[Desktop Entry]\nType=Application\nName=X\nExec=" + exec.toUtf8() + "\n");
    }
    // Writes the given key lines under a [Programs] section, replacing any earlier file.
    void ini(const QByteArray &programs) { write(u"program/userdata/integrations.ini"_s, "[Programs]\n" + programs); }

    // The /opt and /usr/local/lib places are overwritten after ForProgram so that they also point
    // into the fake root.
    TDiscoveryPlaces places() const
    {
        TDiscoveryPlaces p = TDiscoveryPlaces::ForProgram(at(u"program/userdata/integrations.ini"_s),
                                                          at(u"program"_s), env);
        p.OptDir = at(u"opt"_s);
        p.UsrLocalLibDir = at(u"usr/local/lib"_s);
        return p;
    }

    // PATH lists bin1, bin2 and bin3 in that order. Tests may replace entries before calling
    // places(), which reads env at that moment.
    void SetUp() override
    {
        env.insert(u"HOME"_s, at(u"home"_s));
        env.insert(u"XDG_DATA_DIRS"_s, at(u"share"_s));
        env.insert(u"PATH"_s, at(u"bin1"_s) + u':' + at(u"bin2"_s) + u':' + at(u"bin3"_s));
    }

    QTemporaryDir root;
    QProcessEnvironment env;
};

struct TExpected
{
    TDiscoverySource source;
    // Zero for the direct rules. In these tests the install folder scores 400, PATH 300 and a
    // desktop entry 200.
    int score;
    const char16_t *path; // relative to the fake root; null: not found
};

// On a source mismatch the found source's name is streamed, since the enum alone prints as a
// number.
void expectFound(const TFoundProgram &found, const TExpected &e, const QString &path)
{
    EXPECT_EQ(found.Source, e.source) << DiscoverySourceName(found.Source).toStdString();
    EXPECT_EQ(found.Score, e.score);
    EXPECT_EQ(found.Path, path);
}

TEST_F(DiscoveryTest, TheGostCompanionRulesInOrder)
{
    // CFG is referenced as %CFG% in the ini value, which also carries surrounding spaces and
    // quotes that must be trimmed and removed.
    env.insert(u"CFG"_s, at(u"cfg"_s));
    program(u"cfg/from ini"_s);
    ini("Gost =  \"%CFG%/from ini\"  \n");
    env.insert(u"QUILLON_GOST"_s, program(u"cfg/from-env"_s));
    program(u"program/companions/gost9142/trenova"_s);
    program(u"program/trenova"_s);
    program(u"opt/Quillon/Trenova"_s);
    program(u"bin2/trenova"_s);
    desktopEntry(u"share/applications/sub/trenova.desktop"_s, u"\""_s + at(u"desk/trenova"_s) + u"\" %f"_s);
    program(u"desk/trenova"_s);

    // clang-format off
    const TExpected order[] = {
        {TDiscoverySource::IniFile,          0,   u"cfg/from ini"},
        {TDiscoverySource::Environment,      0,   u"cfg/from-env"},
        {TDiscoverySource::CompanionsFolder, 0,   u"program/companions/gost9142/trenova"},
        {TDiscoverySource::ProgramFolder,    0,   u"program/trenova"},
        {TDiscoverySource::InstallFolder,    400, u"opt/Quillon/Trenova"},
        {TDiscoverySource::SearchPath,       300, u"bin2/trenova"},
        {TDiscoverySource::DesktopEntry,     200, u"desk/trenova"},
        {TDiscoverySource::None,             0,   nullptr},
    };
    // clang-format on
    // Each hit is removed in turn; the next rule must take over.
    for (const TExpected &e : order) {
        // Expected order: ini file, environment, companions/gost9142, program folder, install
        // folder, PATH, desktop entry. Each found file is deleted so that the next rule answers
        // the following call.
        const TFoundProgram found = FindCompanion(cpGost, places());
        expectFound(found, e, e.path ? at(QString::fromUtf16(e.path)) : QString());
        if (found.Path.isEmpty())
            break;
        ASSERT_TRUE(QFile::remove(found.Path));
    }
    // With everything deleted, the ini and environment values still point at missing files. They
    // show up in Ignored, prefixed by the ini path or the variable name, rather than being
    // silently skipped.
    const TFoundProgram none = FindCompanion(cpGost, places());
    EXPECT_EQ(none.Ignored, (QStringList{
                                at(u"program/userdata/integrations.ini"_s) + u": \""_s + at(u"cfg/from ini"_s) + u"\" is not an executable file"_s,
                                u"QUILLON_GOST: \""_s + at(u"cfg/from-env"_s) + u"\" is not an executable file"_s,
                            }));
}

// bin1/Palletizer lacks the execute bit and opt/Quillon/unrelated has an unknown name, so neither
// counts. The desktop entry points at a program with another name. bin2 and bin3 both score 300,
// and the earlier PATH entry wins.
TEST_F(DiscoveryTest, OnlyKnownExecutablesCountAndEqualScoresKeepTheFirst)
{
    program(u"opt/Quillon/unrelated"_s);
    program(u"bin1/Palletizer"_s, false);
    program(u"bin2/palletizer"_s);
    program(u"bin3/quillon-palletizer"_s);
    desktopEntry(u"share/applications/other.desktop"_s, at(u"desk/other"_s));
    program(u"desk/other"_s);

    expectFound(FindCompanion(cpPalletizer, places()), {TDiscoverySource::SearchPath, 300, nullptr},
                at(u"bin2/palletizer"_s));
    QFile::remove(at(u"bin2/palletizer"_s));
    expectFound(FindCompanion(cpPalletizer, places()), {TDiscoverySource::SearchPath, 300, nullptr},
                at(u"bin3/quillon-palletizer"_s));

    // Install folders: $XDG_DATA_HOME first, then /opt, then /usr/local/lib.
    program(u"usr/local/lib/Quillon/palletizer"_s);
    // XDG_DATA_HOME is unset in env, so the user data folder is taken as HOME/.local/share, which
    // is searched before usr/local/lib.
    program(u"home/.local/share/quillon/palletizer"_s);
    const TFoundProgram found = FindCompanion(cpPalletizer, places());
    expectFound(found, {TDiscoverySource::InstallFolder, 400, nullptr}, at(u"home/.local/share/quillon/palletizer"_s));
    // From names the install folder the program was found in, not the program itself.
    EXPECT_EQ(found.From, at(u"home/.local/share/quillon"_s));
}

TEST_F(DiscoveryTest, RelativePathsAreNeverSearched)
{
    program(u"relbin/techcard"_s);
    // PATH becomes relbin, an empty entry and bin1. The relative and empty entries land in
    // IgnoredPathDirs, the empty one as an empty QString.
    env.insert(u"PATH"_s, u"relbin::"_s + at(u"bin1"_s));
    env.insert(u"QUILLON_TECHCARD"_s, u"relbin/techcard"_s);
    ini("Techcard=relbin/techcard\n");
    const QString previous = QDir::currentPath();
    // From the fake root, relbin/techcard would reach a real executable, so an empty result proves
    // relative paths were not tried.
    ASSERT_TRUE(QDir::setCurrent(root.path())); // where a relative path would lead
    const TDiscoveryPlaces p = places();
    const TFoundProgram found = FindCompanion(cpTechcard, p);
    QDir::setCurrent(previous);

    EXPECT_TRUE(found.Path.isEmpty()) << found.Path.toStdString();
    EXPECT_EQ(p.PathDirs, QStringList{at(u"bin1"_s)});
    EXPECT_EQ(p.IgnoredPathDirs, (QStringList{u"relbin"_s, QString()}));
    // Both relative values are reported as not absolute, prefixed by the ini path and the variable
    // name respectively.
    EXPECT_EQ(found.Ignored, (QStringList{
                                 at(u"program/userdata/integrations.ini"_s) + u": \"relbin/techcard\" is not an absolute path"_s,
                                 u"QUILLON_TECHCARD: \"relbin/techcard\" is not an absolute path"_s,
                             }));
}

// CleanPath trims whitespace, expands %NAME% from env and removes one pair of surrounding quotes.
// In %NOPE%APPS%/x, NOPE is unknown and stays with its opening sign, while its closing sign opens
// APPS. Two copies of a 20000-character value exceed 32767, so that input stays unexpanded as a
// whole.
TEST(DiscoveryCleanPathTest, TrimExpandUnquote)
{
    QProcessEnvironment env;
    env.insert(u"APPS"_s, u"/opt/apps"_s);
    env.insert(u"LONG"_s, QString(20000, u'x'));
    // clang-format off
    const struct { const char16_t *in, *out; } cases[] = {
        {u"  /opt/apps/x \t",        u"/opt/apps/x"},
        {u"\"%APPS%/my app/x\"",      u"/opt/apps/my app/x"},
        {u"%APPS%%APPS%",             u"/opt/apps/opt/apps"},
        {u"%NOPE%/x",                 u"%NOPE%/x"},          // unknown names stay
        {u"%NOPE%APPS%/x",            u"%NOPE/opt/apps/x"},  // the closing sign opens the next name
        {u"100%/x",                   u"100%/x"},
        {u"\"\"/x\"\"",               u"\"/x\""},            // one pair only
        {u"\"/x",                     u"\"/x"},
        {u"%LONG%%LONG%",             u"%LONG%%LONG%"},      // beyond 32767 characters: unexpanded
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(CleanPath(QString::fromUtf16(c.in), env), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
}

// Only the program word of Exec in the [Desktop Entry] group is returned. Field codes are dropped
// and %% becomes %. A quoted word is unescaped, and \s does not split it. An unclosed quote gives
// an empty result, an Exec in an action group is not read, and for sh -c only sh is returned.
TEST_F(DiscoveryTest, DesktopEntryProgram)
{
    // clang-format off
    const struct { const char *file; const char16_t *program; } cases[] = {
        {"[Desktop Entry]\nExec=trenova %f\n",                                  u"trenova"},
        {"[Desktop Entry]\nExec = \"/opt/My Apps/trenova\" --x %U\n",           u"/opt/My Apps/trenova"},
        {"[Desktop Entry]\nExec=\"/opt/a \\\\\"b\\\\\" \\\\\\\\c/t\" %F\n",     u"/opt/a \"b\" \\c/t"},
        {"[Desktop Entry]\nExec=\"/opt/a \\\"b\\\"/t\"\n",                      u"/opt/a \"b\"/t"},
        {"[Desktop Entry]\nExec=/opt/app\\sdir/t\n",                            u"/opt/app"},
        {"[Desktop Entry]\nExec=/opt/100%%/t %u\n",                             u"/opt/100%/t"},
        {"[Desktop Entry]\nExec=\"/opt/unclosed %f\n",                          u""},
        {"[Desktop Entry]\nName=X\n[Desktop Action new]\nExec=/opt/t\n",        u""},
        {"[Desktop Entry]\nExec=sh -c \"rm -rf /\"\n",                          u"sh"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(DesktopEntryProgram(write(u"e.desktop"_s, c.file)), QString::fromUtf16(c.program)) << c.file;
    // A missing file yields an empty string rather than an error.
    EXPECT_EQ(DesktopEntryProgram(at(u"missing.desktop"_s)), QString());
}

// Desktop entries are searched at most four folders below share/applications, and linked folders
// are not followed. The desktop folder comes from XDG_DESKTOP_DIR in user-dirs.dirs with $HOME
// resolved, and only that folder itself is searched, not its subfolders.
TEST_F(DiscoveryTest, DesktopEntriesWithinFourLevelsWithoutFolderLinks)
{
    const QString target = program(u"apps-bin/techcard"_s);
    write(u"home/.config/user-dirs.dirs"_s, "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Стол\"\n");
    desktopEntry(u"share/applications/1/2/3/4/5/t.desktop"_s, target);
    desktopEntry(u"elsewhere/t.desktop"_s, target);
    ASSERT_TRUE(QFile::link(at(u"elsewhere"_s), at(u"share/applications/linked"_s)));
    desktopEntry(u"home/Стол/sub/t.desktop"_s, target); // the desktop folder itself only
    EXPECT_EQ(places().DesktopDir, at(u"home/Стол"_s));
    EXPECT_TRUE(FindCompanion(cpTechcard, places()).Path.isEmpty());

    // Found through the desktop folder, with the %f field code dropped. From names the entry file,
    // not the program.
    const QString onDesktop = desktopEntry(u"home/Стол/Techcard.desktop"_s, target + u" %f"_s);
    TFoundProgram found = FindCompanion(cpTechcard, places());
    expectFound(found, {TDiscoverySource::DesktopEntry, 200, nullptr}, target);
    EXPECT_EQ(found.From, onDesktop);

    QFile::remove(onDesktop);
    // Four levels below share/applications is within reach, unlike the five-level entry written
    // above.
    const QString deep = desktopEntry(u"share/applications/1/2/3/4/t.desktop"_s, target);
    found = FindCompanion(cpTechcard, places());
    expectFound(found, {TDiscoverySource::DesktopEntry, 200, nullptr}, target);
    EXPECT_EQ(found.From, deep);
}

// Expected order: the ini value with %HOME% expanded, QUILLON_STANDARDS, Standards then
// Standards.exe in the program folder, then the catalogue places in the listed order. Every one
// scores 0.
TEST_F(DiscoveryTest, TheCatalogueRulesInOrder)
{
    ini("Standards=%HOME%/cfg/standards\n");
    program(u"home/cfg/standards"_s);
    env.insert(u"QUILLON_STANDARDS"_s, program(u"cfg/from-env"_s));
    program(u"program/Standards"_s);
    program(u"program/Standards.exe"_s);
    program(u"home/.local/share/Standards/Standards"_s);
    program(u"home/.local/bin/Standards"_s);
    program(u"home/Documents/Standards/build/Standards"_s);
    program(u"opt/Quillon/Standards"_s);
    // clang-format off
    const TExpected order[] = {
        {TDiscoverySource::IniFile,       0, u"home/cfg/standards"},
        {TDiscoverySource::Environment,   0, u"cfg/from-env"},
        {TDiscoverySource::ProgramFolder, 0, u"program/Standards"},
        {TDiscoverySource::ProgramFolder, 0, u"program/Standards.exe"},
        {TDiscoverySource::CatalogPlace,  0, u"home/.local/share/Standards/Standards"},
        {TDiscoverySource::CatalogPlace,  0, u"home/.local/bin/Standards"},
        {TDiscoverySource::CatalogPlace,  0, u"home/Documents/Standards/build/Standards"},
        {TDiscoverySource::CatalogPlace,  0, u"opt/Quillon/Standards"},
        {TDiscoverySource::None,          0, nullptr},
    };
    // clang-format on
    for (const TExpected &e : order) {
        const TFoundProgram found = FindStandards(places());
        expectFound(found, e, e.path ? at(QString::fromUtf16(e.path)) : QString());
        if (found.Path.isEmpty())
            break;
        ASSERT_TRUE(QFile::remove(found.Path));
    }
}

// The thread fills the four companion paths in TCompanionPaths order. Here the first comes from
// the program folder and the fourth from the ini value, and the catalogue path comes from the
// program folder.
TEST_F(DiscoveryTest, TheThreadFindsEverythingAndStopsWhenAsked)
{
    program(u"program/trenova"_s);
    program(u"program/Standards"_s);
    ini("Calculator=" + at(u"cfg/calc"_s).toUtf8() + "\n");
    program(u"cfg/calc"_s);

    auto thread = std::make_unique<TDiscoveryThread>(places());
    thread->start();
    // Sixty seconds is a generous deadline for a search confined to the fake root.
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    ASSERT_TRUE(thread->isFinished());
    EXPECT_EQ(thread->Paths(), (TCompanionPaths{at(u"program/trenova"_s), QString(), QString(), at(u"cfg/calc"_s)}));
    EXPECT_EQ(thread->Standards(), at(u"program/Standards"_s));

    // A stop callback that always returns true gives empty companion paths and no catalogue.
    const TDiscoveryResult stopped = RunDiscovery(places(), [] { return true; });
    EXPECT_EQ(stopped.Paths(), TCompanionPaths{});
    EXPECT_TRUE(stopped.Standards.Path.isEmpty());

    // Destroying a running search asks it to stop and waits for it.
    auto running = std::make_unique<TDiscoveryThread>(TDiscoveryPlaces::ForThisProgram(at(u"none.ini"_s)));
    running->start();
    running.reset();
}

} // namespace
