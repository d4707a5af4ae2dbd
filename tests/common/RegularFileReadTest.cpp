/*
 * Checks that ReadRegularFileCapped returns bytes only for a regular file within its cap and
 * reports every other path with its own problem and no bytes: a FIFO, a link to /dev/zero, a
 * folder, a missing name and a dangling link. It then checks that OpenForReading called with
 * false, followed by ReadToEnd, is stopped by the cap on a device that never ends.
 */
#include "RegularFileRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ReadRegularFileCapped, ReadsOnlyARegularFileUpToTheCap)
{
    QTemporaryDir dir;
    const auto path = [&](const QString &name) { return dir.filePath(name); };
    QFile file(path(u"settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is 24 bytes, so a cap of 1024 reads it whole and a cap of 10 gives TooLarge.
    file.write("[Interface]\nLanguage=de\n");
    file.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path(u"zero"_s)));
    // The link points at a name that is never created, so it dangles.
    ASSERT_TRUE(QFile::link(path(u"nothing"_s), path(u"dangling"_s)));
    // clang-format off
    const struct { QString name; qint64 limit; TReadProblem problem; } cases[] = {
        {u"settings.ini"_s, 1024, TReadProblem::None},
        {u"settings.ini"_s, 10,   TReadProblem::TooLarge},
        {u"fifo"_s,         1024, TReadProblem::NotRegular}, // never waited on
        {u"zero"_s,         1024, TReadProblem::NotRegular}, // never read without end
        {u"."_s,            1024, TReadProblem::NotRegular},
        {u"missing"_s,      1024, TReadProblem::Missing},
        {u"dangling"_s,     1024, TReadProblem::DanglingLink},
    };
    // clang-format on
    for (const auto &c : cases) {
        const TFileReadResult read = ReadRegularFileCapped(path(c.name), c.limit);
        EXPECT_EQ(read.Problem, c.problem) << c.name.toStdString();
        // Each problem case must return empty bytes, and the one success case must return some.
        EXPECT_EQ(read.Bytes.isEmpty(), c.problem != TReadProblem::None) << c.name.toStdString();
    }
    EXPECT_EQ(ReadRegularFileCapped(path(u"settings.ini"_s), 1024).Bytes, "[Interface]\nLanguage=de\n");

    // A pipe given on purpose is read to its end, and no further than the cap.
    TFileReadResult problem;
    const int fd = OpenForReading(u"/dev/zero"_s, false, problem);
    ASSERT_GE(fd, 0);
    // /dev/zero has no end, so only the cap of 100000 bytes can stop the read.
    EXPECT_EQ(ReadToEnd(fd, 100000).Problem, TReadProblem::TooLarge);
}

} // namespace
