/*
 * Checks the control design table and where ProgramPathsFor puts the user, settings, help and seed
 * folders. The design tests require an entry for each numbered input that gets saved, unique
 * names, resolving deviation entries and a fixed clamping of stored radio indexes. The path tests
 * build folder trees in a temporary folder.
 */
#include "StressDesign.h"
#include "StressPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(StressDesign, EverySavedInputHasOneDesignEntry)
{
    // Edit1–Edit36, RadioGroup1–11 and CheckBox1–9 must all be found, and a radio group counts
    // only if it has more than one item.
    for (int i = 1; i <= 36; ++i)
        EXPECT_NE(FindDesignControl(u"Edit"_s + QString::number(i)), nullptr) << i;
    for (int i = 1; i <= 11; ++i)
        EXPECT_GT(RadioItemCount(u"RadioGroup"_s + QString::number(i)), 1) << i;
    for (int i = 1; i <= 9; ++i)
        EXPECT_NE(FindDesignControl(u"CheckBox"_s + QString::number(i)), nullptr) << i;

    // Each name may appear once, compared exactly, and a non-empty Deviation must itself name a
    // control in the table.
    QStringList names;
    for (const TDesignControl &c : DesignControls()) {
        EXPECT_FALSE(names.contains(c.Name)) << c.Name.toStdString();
        names << c.Name;
        if (!c.Deviation.isEmpty()) {
            EXPECT_NE(FindDesignControl(c.Deviation), nullptr) << c.Name.toStdString();
        }
    }
}

// Per the cases, an index past the last item shows as the last one: RadioGroup6 has two items, so
// 2 and 99 become 1, and RadioGroup2 stops at 5. A negative index shows as -1, the group name
// matches regardless of case, and an unknown group gives -1.
TEST(StressDesign, StoredRadioIndexIsClampedAsTheWindowShowsIt)
{
    // clang-format off
    struct Case { const char *name; int stored; int shown; } cases[] = {
        {"RadioGroup6", 2, 1},   {"RadioGroup6", 99, 1}, {"RadioGroup6", 1, 1},
        {"RadioGroup6", -1, -1}, {"RadioGroup6", -5, -1}, {"RadioGroup2", 5, 5},
        {"RadioGroup2", 6, 5},   {"radiogroup9", 0, 0},  {"Unknown", 0, -1},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(ClampRadioIndex(QString::fromUtf8(c.name), c.stored), c.shown) << c.name << " " << c.stored;
}

TEST(StressPaths, UserFolderBesideTheProgramOnlyInAPortableCopy)
{
    const QString appData = u"/home/x/.local/share/Quillon/Corvane"_s;
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // A writable folder alone is no reason: an installed program run by root writes nothing there.
    const TProgramPaths installed = ProgramPathsFor(tmp.path(), appData);
    EXPECT_EQ(installed.UserDir, appData);
    EXPECT_EQ(installed.DutyBaseDir(), appData + u'/');
    // A program folder that does not exist also keeps the per-user folder.
    EXPECT_EQ(ProgramPathsFor(tmp.filePath(u"no/such/bin"_s), appData).UserDir, appData);

    // A user folder beside the program makes a portable copy; so does the build tree's marker.
    ASSERT_TRUE(dir.mkpath(u"portable/userdata"_s));
    ASSERT_TRUE(dir.mkpath(u"build/bin"_s));
    QFile marker(dir.filePath(u"build/bin/.build-tree"_s));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The portable folder has userdata beside it and the build folder has only the marker, yet
    // both resolve the same way.
    for (const QString &program : {u"portable"_s, u"build/bin"_s}) {
        const TProgramPaths beside = ProgramPathsFor(dir.filePath(program), appData);
        EXPECT_EQ(beside.UserDir, dir.filePath(program + u"/userdata"_s));
        EXPECT_EQ(beside.SettingsFile(), dir.filePath(program + u"/userdata/settings.ini"_s));
        EXPECT_EQ(beside.HelpDir, dir.filePath(program + u"/help"_s));
        // Duty's default folders "userdata/duty/..." then lie in the user folder.
        EXPECT_EQ(beside.DutyBaseDir(), dir.filePath(program) + u'/');
    }
}

// With the program in a bin folder, help and seed data come from the help and data folders under
// the sibling share tree created here.
TEST(StressPaths, InstalledProgramReadsHelpAndSeedsFromTheSharePrefix)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(u"bin"_s);
    QDir(tmp.path()).mkpath(u"share/corvane/help"_s);
    QDir(tmp.path()).mkpath(u"share/corvane/data"_s);
    const TProgramPaths p = ProgramPathsFor(tmp.filePath(u"bin"_s), u"/x"_s);
    EXPECT_EQ(p.HelpDir, tmp.filePath(u"share/corvane/help"_s));
    EXPECT_EQ(p.SeedDir, tmp.filePath(u"share/corvane/data"_s));
}
