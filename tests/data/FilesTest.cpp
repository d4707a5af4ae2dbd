// Reading and writing the user's files: regular files only, size caps, the system's reasons.
#include "StressErrors.h"
#include "StressFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the action and returns the message of any EDataError it throws, or an empty string when it
// returns normally. Exceptions of other types pass through and fail the test.
QString failure(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDataError &e) {
        return e.message();
    }
    return QString();
}

// Returns the whole content, or an empty array when the file cannot be opened. A file that cannot
// be opened and an empty file therefore compare the same.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, not from the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class Files : public ::testing::Test
{
protected:
    // Creates one entry of each kind the readers must tell apart: a regular file, a directory, a
    // FIFO, a link to a name that never exists, and a link to the regular file.
    void SetUp() override
    {
        writeFile(path(u"plain"_s), "plain");
        QDir().mkpath(path(u"folder"_s));
        ::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0600);
        QFile::link(path(u"gone"_s), path(u"dangling"_s));
        QFile::link(path(u"plain"_s), path(u"link"_s));
    }
    // Every test name resolves inside the temporary directory, which is removed together with the
    // fixture.
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Each refused entry is tried through both the state check and the capped reader. Each message
// must name the file and carry the reason.
TEST_F(Files, OnlyRegularFilesAreReadAndNothingWaitsOnAFifo)
{
    EXPECT_EQ(RegularFileOrAbsent(path(u"plain"_s)), TFileState::Regular);
    EXPECT_EQ(RegularFileOrAbsent(path(u"link"_s)), TFileState::Regular);
    EXPECT_EQ(RegularFileOrAbsent(path(u"missing"_s)), TFileState::Absent);
    EXPECT_EQ(RegularFileOrAbsent(path(u"missing/deeper"_s)), TFileState::Absent);
    // clang-format off
    const struct { QString name; QString reason; } refused[] = {
        {u"folder"_s,      u"Is a directory"_s},
        {u"fifo"_s,        u"не обычный файл"_s},
        {u"dangling"_s,    u"ссылка указывает на несуществующий файл"_s},
        {u"plain/inside"_s, u"Not a directory"_s},
        {u"/dev/zero"_s,   u"не обычный файл"_s},
    };
    // clang-format on
    for (const auto &r : refused) {
        // Absolute names such as /dev/zero are used as given; the others are placed in the
        // temporary directory.
        const QString file = r.name.startsWith(u'/') ? r.name : path(r.name);
        for (const auto &read : std::initializer_list<std::function<void()>>{
                 [&] { RegularFileOrAbsent(file); }, [&] { ReadRegularFile(file, 100, u"big"_s); }}) {
            const QString message = failure(read);
            EXPECT_TRUE(message.contains(file)) << message.toStdString();
            EXPECT_TRUE(message.contains(r.reason)) << message.toStdString();
        }
    }
    // The cap is inclusive: 5 admits exactly the 5 bytes of "plain". At 4 the read fails, and the
    // message is the caller's text with nothing added.
    EXPECT_EQ(ReadRegularFile(path(u"link"_s), 5, u"big"_s), "plain");
    EXPECT_EQ(failure([&] { ReadRegularFile(path(u"plain"_s), 4, u"больше 4 байт"_s); }), u"больше 4 байт"_s);
}

TEST_F(Files, AStreamIsReadUpToItsCap)
{
    // /dev/zero never ends, so the 1 << 20 = 1048576 byte cap must stop the read and raise the
    // given text.
    EXPECT_EQ(failure([] { ReadFileUpTo(u"/dev/zero"_s, 1 << 20, u"too large"_s); }), u"too large"_s);
    EXPECT_EQ(ReadFileUpTo(path(u"plain"_s), 5, u"too large"_s), "plain");
    // Unlike ReadRegularFile, this reader is expected to accept the FIFO, yet it still reports a
    // directory with the system's reason.
    EXPECT_TRUE(failure([&] { ReadFileUpTo(path(u"folder"_s), 5, u"too large"_s); }).contains(u"Is a directory"_s));
    EXPECT_EQ(ReadFileUpTo(path(u"fifo"_s), 5, u"too large"_s), ""); // no writer: nothing, at once
}

TEST_F(Files, WritingReplacesOnlyRegularFilesOrNewNames)
{
    for (const QString &name : {u"folder"_s, u"fifo"_s, u"dangling"_s}) {
        const QString message = failure([&] { WriteFileAtomically(path(name), "new"); });
        EXPECT_TRUE(message.startsWith(u"Нельзя записать файл "_s + path(name))) << message.toStdString();
    }
    EXPECT_TRUE(failure([] { RequireRegularTarget(u"/dev/null"_s); }).contains(u"не обычный файл"_s));
    EXPECT_TRUE(QFileInfo(path(u"folder"_s)).isDir());
    EXPECT_TRUE(QFileInfo(path(u"dangling"_s)).isSymLink());

    // A link stays a link; the file it names gets the content and keeps its permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path(u"plain"_s)).constData(), 0640), 0);
    WriteFileAtomically(path(u"link"_s), "through the link");
    EXPECT_TRUE(QFileInfo(path(u"link"_s)).isSymLink());
    EXPECT_EQ(readFile(path(u"plain"_s)), "through the link");
    // The expected set matches the 0640 given above: owner read/write, reported for the current
    // owner under both the Owner and User flags, plus group read.
    EXPECT_EQ(QFileInfo(path(u"plain"_s)).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                                       | QFileDevice::ReadGroup);
    WriteFileAtomically(path(u"new"_s), "fresh");
    EXPECT_EQ(readFile(path(u"new"_s)), "fresh");
    // QDir::Files leaves out the directory, while System brings in the FIFO and the broken link.
    // Together with plain, link and new, that makes 5 entries.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 5); // no temporary left
}

TEST_F(Files, AFailedWriteKeepsTheOldFileAndTheSystemsReason)
{
    // A file size limit fails a write as a full disk does, each with the system's own text.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    // The limit of 1000 bytes is below the 5000 written.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = failure([&] { WriteFileAtomically(path(u"plain"_s), QByteArray(5000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(message, u"Не удалось записать файл %1: %2"_s.arg(path(u"plain"_s), SystemErrorText(EFBIG)));
    EXPECT_EQ(readFile(path(u"plain"_s)), "plain");
    // These are the 4 entries from SetUp, so the failed write left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 4);
}

} // namespace
