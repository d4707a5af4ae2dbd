#include "StressDesign.h"
#include "StressPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(StressDesign, EverySavedInputHasOneDesignEntry)
{
    for (int i = 1; i <= 36; ++i)
        EXPECT_NE(FindDesignControl(u"Edit"_s + QString::number(i)), nullptr) << i;
    for (int i = 1; i <= 11; ++i)
        EXPECT_GT(RadioItemCount(u"RadioGroup"_s + QString::number(i)), 1) << i;
    for (int i = 1; i <= 9; ++i)
        EXPECT_NE(FindDesignControl(u"CheckBox"_s + QString::number(i)), nullptr) << i;

    QStringList names;
    for (const TDesignControl &c : DesignControls()) {
        EXPECT_FALSE(names.contains(c.Name)) << c.Name.toStdString();
        names << c.Name;
        if (!c.Deviation.isEmpty()) {
            EXPECT_NE(FindDesignControl(c.Deviation), nullptr) << c.Name.toStdString();
        }
    }
}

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

TEST(StressPaths, UserFolderBesideTheProgramWhenWritableElseAppData)
{
    QTemporaryDir tmp;
    const TProgramPaths beside = ProgramPathsFor(tmp.path(), u"/home/x/.local/share/Corvane"_s);
    EXPECT_EQ(beside.UserDir, QDir(tmp.path()).filePath(u"userdata"_s));
    EXPECT_EQ(beside.SettingsFile(), QDir(tmp.path()).filePath(u"userdata/settings.ini"_s));
    EXPECT_EQ(beside.HelpDir, QDir(tmp.path()).filePath(u"help"_s));

    const TProgramPaths missing = ProgramPathsFor(tmp.filePath(u"no/such/bin"_s), u"/home/x/.local/share/Corvane"_s);
    EXPECT_EQ(missing.UserDir, u"/home/x/.local/share/Corvane"_s);
}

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
