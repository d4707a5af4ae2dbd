/*
 * Tests the box-document reader and the helpers around the external catalogue program.
 * ReadSelectedBox turns JSON into strings formatted for a QLocale. It returns no value when
 * dimensions are unusable and throws ETrenovaError for values that are present but invalid. The
 * AnswerFolder fixture drives CreateStandardsResultFile in a temporary base folder to check
 * private folders and unique names. The rest covers finding the catalogue executable, naming the
 * result file and its argument, choosing a temporary folder and recognising a JSON argument.
 */
#include "UTrenovaBox.h"
#include "UTrenovaCalc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Uses the C locale unless a language is given; the locale sets the decimal separator of the
// returned strings.
std::optional<TSelectedBox> Read(const char *json, QLocale::Language language = QLocale::C)
{
    return ReadSelectedBox(QByteArray(json), QLocale(language));
}

// Returns the message of a thrown ETrenovaError, or an empty string when the document was accepted
// or rejected without an exception.
QString ErrorOf(const char *json)
{
    try {
        Read(json);
    } catch (const ETrenovaError &error) {
        return error.message();
    }
    return {};
}

struct Rejected
{
    const char *Json;
    const char *Why;
};

// Every row returns an empty optional instead of throwing; when a dimensions object exists but is
// incomplete, the root's own dimensions are not used either.
TEST(ReadSelectedBox, RejectsDocumentsWithoutReadableDimensions)
{
    // clang-format off
    const Rejected cases[] = {
        {"",                                                "empty"},
        {"{\"length\": 300, \"width\": 200",                "not JSON"},
        {"[300, 200, 100]",                                 "not an object"},
        {"{\"length\": 300, \"width\": 200}",               "no height"},
        {"{\"length\": 300, \"width\": 200, \"height\": \"tall\"}", "height not a number"},
        {"{\"length\": 300, \"width\": 200, \"height\": true}",     "height a flag"},
        {"{\"length\": 300, \"width\": 200, \"height\": \"100,5\"}", "comma outside a comma locale"},
        {"{\"dimensions\": {\"length\": 300}, \"length\": 1, \"width\": 2, \"height\": 3}", "object found, root not used"},
        {"{\"length\": \"\\t300\", \"width\": 200, \"height\": 100}", "a tab before the number"},
        {"{\"length\": 300, \"width\": \"\\u0001200\", \"height\": 100}", "a control character before it"},
    };
    // clang-format on
    for (const Rejected &c : cases)
        EXPECT_FALSE(Read(c.Json).has_value()) << c.Why;
}

TEST(ReadSelectedBox, TakesNumbersAndNumberStringsInTheUserFormat)
{
    // A leading byte-order mark is accepted, and numbers and number strings both come back as
    // text, unchanged in the C locale.
    const char *json = "\xEF\xBB\xBF{\"length\": 300, \"width\": \"200\", \"height\": \"100.5\"}";
    const auto c = Read(json);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Length, u"300"_s);
    EXPECT_EQ(c->Width, u"200"_s);
    EXPECT_EQ(c->Height, u"100.5"_s);
    // Optional fields absent from the document stay unset.
    EXPECT_FALSE(c->GrossMass || c->StackCount || c->BoardType || c->HeightCutouts);

    // In the Russian locale a comma string is accepted, and both number forms come back with a
    // comma.
    const auto ru = Read("{\"length\": 300.5, \"width\": \"200,5\", \"height\": \"100.5\"}", QLocale::Russian);
    ASSERT_TRUE(ru);
    EXPECT_EQ(ru->Length, u"300,5"_s);
    EXPECT_EQ(ru->Width, u"200,5"_s);
    EXPECT_EQ(ru->Height, u"100,5"_s);
}

// The first of dimensionsMm, dimensions and box whose value is an object is read; keys with other
// values are skipped, and with none the root is read.
TEST(ReadSelectedBox, FindsTheDimensionObject)
{
    // clang-format off
    const std::pair<const char *, const char16_t *> cases[] = {
        {"{\"dimensionsMm\": {\"length\": 1, \"width\": 2, \"height\": 3}, \"dimensions\": {\"length\": 9, \"width\": 9, \"height\": 9}}", u"1"},
        {"{\"dimensionsMm\": 5, \"dimensions\": {\"length\": 2, \"width\": 2, \"height\": 3}}", u"2"},
        {"{\"dimensionsMm\": [], \"box\": {\"length\": 3, \"width\": 2, \"height\": 3}}", u"3"},
        {"{\"box\": \"big\", \"length\": 4, \"width\": 2, \"height\": 3}", u"4"},
    };
    // clang-format on
    for (const auto &[json, length] : cases) {
        const auto box = Read(json);
        ASSERT_TRUE(box) << json;
        EXPECT_EQ(box->Length, QString::fromUtf16(length)) << json;
    }
}

TEST(ReadSelectedBox, StackCountMassBoardAndFlags)
{
    const char *root = "{\"length\": 300, \"width\": 200, \"height\": 100, ";
    auto read = [&](const char *tail, QLocale::Language language = QLocale::C) {
        return Read((QByteArray(root) + tail).constData(), language);
    };
    EXPECT_EQ(read("\"stackCount\": 12}")->StackCount, 12);
    EXPECT_EQ(read("\"stackCount\": \"150\"}")->StackCount, 150);
    // A non-numeric string is ignored, whereas a malformed number below throws.
    EXPECT_FALSE(read("\"stackCount\": \"many\"}")->StackCount); // not a number: left as it is
    // The mass gets two decimals in the locale: 12.5 gives "12.50", and "3" in Russian gives
    // "3,00".
    EXPECT_EQ(read("\"grossMassKg\": 12.5}")->GrossMass, u"12.50"_s);
    EXPECT_EQ(read("\"grossMassKg\": \"3\"}", QLocale::Russian)->GrossMass, u"3,00"_s);
    // boardLayers 5 gives type 1 and "3" gives 0, but 5.0 is not taken; a boardType letter
    // overrides boardLayers, with Latin "T" giving 0 and Cyrillic "П" giving 1.
    EXPECT_EQ(read("\"boardLayers\": 5}")->BoardType, 1);
    EXPECT_EQ(read("\"boardLayers\": \"3\"}")->BoardType, 0);
    EXPECT_FALSE(read("\"boardLayers\": 5.0}")->BoardType);
    EXPECT_EQ(read("\"boardLayers\": 5, \"boardType\": \"T\"}")->BoardType, 0);
    EXPECT_EQ(read("\"boardLayers\": 3, \"boardType\": \"П\"}")->BoardType, 1);
    EXPECT_EQ(read("\"boardLayers\": 3, \"boardType\": \"p\"}")->BoardType, 0); // case-sensitive
    // The string "TRUE" sets the flag, while the number 1 gives false.
    EXPECT_EQ(read("\"hasHeightCutouts\": \"TRUE\"}")->HeightCutouts, true);
    EXPECT_EQ(read("\"hasHeightCutouts\": 1}")->HeightCutouts, false);
    EXPECT_EQ(read("\"productSupportsStack\": true, \"highHumidityStorage\": null}")->ProductSupportsStack, true);
    // null counts as false.
    EXPECT_EQ(read("\"highHumidityStorage\": null}")->HighHumidityStorage, false);

    const char *badCount = "{\"length\": 300, \"width\": 200, \"height\": 100, \"stackCount\": %1}";
    // Zero, negative, fractional and exponent counts throw, whether written as numbers or strings.
    for (const char *count : {"0", "8.0", "-3", "\"2.5\"", "1e1"}) {
        const QByteArray json = QString::fromUtf8(badCount).arg(QString::fromUtf8(count)).toUtf8();
        EXPECT_EQ(ErrorOf(json.constData()), u"Некорректное число ящиков в штабеле."_s) << count;
    }
    EXPECT_EQ(ErrorOf("{\"length\": 300, \"width\": 200, \"height\": 100, \"grossMassKg\": -0.5}"),
              u"Масса брутто не может быть отрицательной."_s);
}

TEST(ReadSelectedBox, RefusesLargeDocumentsAndBytesThatAreNoUtf8)
{
    // Bytes that are not valid UTF-8 throw with SelectedBoxNotUtf8, while valid UTF-8 in the same
    // place is accepted.
    const QByteArray box = "{\"length\": 300, \"width\": 200, \"height\": 100, \"boardType\": \"";
    EXPECT_EQ(ErrorOf((box + "\xD2\"}").constData()), SelectedBoxNotUtf8); // a Windows-1251 "Т"
    EXPECT_TRUE(Read((box + "\xD0\xA2\"}").constData())); // the same letter in UTF-8

    QByteArray large = box + "T\", \"pad\": [";
    // Padding grows the document until it exceeds MaxSelectedBoxSize.
    while (large.size() <= MaxSelectedBoxSize)
        large += "0,";
    large += "0]}";
    EXPECT_THROW(ReadSelectedBox(large, QLocale::c()), ETrenovaError);

    QTemporaryDir dir;
    QFile file(dir.filePath(u"large.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(large);
    file.close();
    try {
        // The file reader applies the same limit and reports it as SelectedBoxTooLarge.
        ReadSelectedBoxFile(file.fileName(), QLocale::c());
        // Reached only if no exception was thrown.
        FAIL();
    } catch (const ETrenovaError &e) {
        EXPECT_EQ(e.message(), SelectedBoxTooLarge);
    }
    // A FIFO named like a document is no document; nothing waits for a writer.
    const QString fifo = dir.filePath(u"box.json"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The FIFO yields an empty optional instead of a blocking open.
    EXPECT_FALSE(ReadSelectedBoxFile(fifo, QLocale::c()));
}

class AnswerFolder : public ::testing::Test
{
protected:
    QString folder(const QString &relative = u"Quillon/Gost9142-Standards"_s) const
    {
        return dir.filePath(relative);
    }
    // lstat reports a symbolic link's own mode rather than its target's; only the permission bits
    // are kept.
    static mode_t mode(const QString &path)
    {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }
    // Time and number are fixed, so any difference between two names has to come from the rest of
    // the name.
    QString create() const { return CreateStandardsResultFile(dir.path(), QDateTime(QDate(2025, 1, 31), QTime(14, 25)), 7); }
    QString failure() const
    {
        try {
            create();
        } catch (const ETrenovaError &e) {
            return e.message();
        }
        return {};
    }
    QTemporaryDir dir;
};

TEST_F(AnswerFolder, PrivateFoldersAndANameNobodyCanForesee)
{
    const QString first = create();
    const QString second = create();
    EXPECT_NE(first, second);
    for (const QString &file : {first, second}) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder());
        // Stamp, milliseconds and number come first, followed by a part that differs per call.
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(u"selected-box-20250131-142500-000-7-"_s));
        EXPECT_TRUE(file.endsWith(u".json"_s));
        EXPECT_FALSE(QFileInfo::exists(file)); // free for the catalogue's answer
    }
    // Both folder levels are created for the owner only.
    EXPECT_EQ(mode(folder(u"Quillon"_s)), 0700u);
    EXPECT_EQ(mode(folder()), 0700u);
    // A folder of ours left open by an older version is closed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
    // An existing folder with a wider mode is narrowed back to 0700.
    create();
    EXPECT_EQ(mode(folder()), 0700u);
}

TEST_F(AnswerFolder, ALinkOrAFileInPlaceOfAFolderIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(folder(u"Quillon"_s)));
    // A symbolic link in place of the result folder must be refused, with nothing written through
    // it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder()));
    EXPECT_TRUE(failure().contains(u"ссылка"_s)) << failure().toStdString();
    // Nothing was created in the link's target.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    QFile::remove(folder());
    // A plain file in place of the folder fails as well.
    QFile plain(folder());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(failure().isEmpty());
}

TEST_F(AnswerFolder, AnotherUsersFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder another user's needs root";
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Giving the parent folder to another user is enough for refusal.
    ASSERT_EQ(::chown(QFile::encodeName(folder(u"Quillon"_s)).constData(), 65534, 65534), 0);
    EXPECT_TRUE(failure().contains(u"другому пользователю"_s)) << failure().toStdString();
}

// Each new candidate overrides the earlier ones, so the order is: QUILLON_STANDARDS, Standards and
// then Standards.exe beside the program, the copy under ~/.local/share, the build copy under
// Documents.
TEST(FindStandardsExe, EnvironmentThenProgramFolderThenUserFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto touch = [&](const QString &relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QFileInfo(path).absoluteFilePath();
    };
    QProcessEnvironment env;
    env.insert(u"HOME"_s, dir.filePath(u"home"_s));
    const QString programDir = dir.filePath(u"program"_s);
    QDir().mkpath(programDir);

    EXPECT_EQ(FindStandardsExe(env, programDir), QString());
    const QString devCopy = touch(u"home/Documents/Standards/build/Standards"_s);
    EXPECT_EQ(FindStandardsExe(env, programDir), devCopy);
    const QString installed = touch(u"home/.local/share/Standards/Standards"_s);
    EXPECT_EQ(FindStandardsExe(env, programDir), installed);
    const QString windowsName = touch(u"program/Standards.exe"_s);
    EXPECT_EQ(FindStandardsExe(env, programDir), windowsName);
    const QString beside = touch(u"program/Standards"_s);
    EXPECT_EQ(FindStandardsExe(env, programDir), beside);
    const QString named = touch(u"my catalogue/cat"_s);
    // Blanks and quotes around the variable's value are removed.
    env.insert(u"QUILLON_STANDARDS"_s, u"  \""_s + named + u"\"  "_s);
    EXPECT_EQ(FindStandardsExe(env, programDir), named);
    env.insert(u"QUILLON_STANDARDS"_s, dir.filePath(u"missing"_s)); // not a file: the next candidate
    EXPECT_EQ(FindStandardsExe(env, programDir), beside);
}

TEST(StandardsResultFile, StampTicksAndOneArgument)
{
    const QDateTime at(QDate(2025, 1, 31), QTime(14, 25, 0, 7));
    // Milliseconds are zero-padded to three digits (7 gives "007"), and the number follows
    // unchanged.
    const QString file = StandardsResultFileName(u"/tmp/x y"_s, at, 123456);
    EXPECT_EQ(file, u"/tmp/x y/Quillon/Gost9142-Standards/selected-box-20250131-142500-007-123456.json"_s);
    // The whole path goes into one argument, so a space in it needs no quoting.
    EXPECT_EQ(StandardsSelectArgument(file), u"--select-box-json="_s + file);
}

TEST(UserTempDir, TmpdirThenTheUsersRuntimeFolder)
{
    QTemporaryDir runtime;
    QProcessEnvironment env;
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
#ifndef Q_OS_WIN
    // With only XDG_RUNTIME_DIR set, that folder is returned; checked outside Windows only.
    EXPECT_EQ(UserTempDir(env), runtime.path());
#endif
    env.insert(u"TMPDIR"_s, u"/somewhere"_s);
    // Once TMPDIR is set, the result is QDir::tempPath().
    EXPECT_EQ(UserTempDir(env), QDir::tempPath());
}

TEST(IsJsonArgument, LooksOnlyAtTheFirstArgumentsExtension)
{
    // The extension's case does not matter; arguments after the first are ignored, and an empty
    // list gives false.
    EXPECT_TRUE(IsJsonArgument({u"box.json"_s}));
    EXPECT_TRUE(IsJsonArgument({u"/a/BOX.JSON"_s, u"x"_s}));
    EXPECT_FALSE(IsJsonArgument({u"box.txt"_s, u"a.json"_s}));
    EXPECT_FALSE(IsJsonArgument({}));
}

} // namespace
