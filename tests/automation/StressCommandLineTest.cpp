/*
 * Checks ReadCommandLine against a table of argument lists read in the working folder /work/dir.
 * Relative paths are joined to that folder and JSON text is kept trimmed. Option names match in
 * any letter case, and --standby may repeat. A second request, or --json without a value, raises
 * EInvalidArgument with one of three messages. StartArguments and RequestedInfo are checked
 * separately: the first drops the program path and decodes the other arguments, and the second
 * decides --help and --version before any request is read.
 */
#include "StressCommandLine.h"
#include "StressErrors.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The expected failure messages, each shared by several cases of the table.
const QString MissingFile = u"После --json нужен файл или объект JSON."_s;
const QString OnlyOneJson = u"Укажите только один JSON."_s;
const QString OneFileOrStandby = u"Укажите один файл JSON или параметр --standby."_s;

struct TCommandLineCase
{
    // Becomes the test name through the name generator below, so each must be unique and made of
    // letters, digits and underscores.
    const char *name;
    QStringList arguments;
    QString request; // expected request, or expected message when failure is set
    // Compared only for cases that succeed.
    bool standby = false;
    bool failure = false;
};

// clang-format off
const TCommandLineCase Cases[] = {
    {"Nothing",               {},                                          u""_s},
    {"StandbyAnyCase",        {u"--STANDBY"_s},                            u""_s, true},
    {"StandbyTwice",          {u"--standby"_s, u"--StandBy"_s},            u""_s, true},
    {"BareRelativePath",      {u"box.json"_s},                             u"/work/dir/box.json"_s},
    {"BareAbsolutePath",      {u"/data/box.json"_s},                       u"/data/box.json"_s},
    {"JsonOptionNextArgument",{u"--Json"_s, u"sub/box.json"_s},            u"/work/dir/sub/box.json"_s},
    {"JsonIsAnyCase",         {u"--JSON=box.json"_s},                      u"/work/dir/box.json"_s},
    {"JsonIsKeepsNameCase",   {u"--json=Box.JSON"_s},                      u"/work/dir/Box.JSON"_s},
    {"JsonTextAfterSpaces",   {u"--json"_s, u"  \t{\"lengthMm\": 400}\n"_s}, u"{\"lengthMm\": 400}"_s},
    {"JsonTextNoPath",        {u"{\"a\":1}"_s},                            u"{\"a\":1}"_s},
    {"TrimmedPath",           {u" \tbox.json\r\n"_s},                      u"/work/dir/box.json"_s},
    {"CyrillicPath",          {u"ящик.json"_s},                            u"/work/dir/ящик.json"_s},
    {"RequestAndStandby",     {u"--standby"_s, u"box.json"_s, u"--standby"_s}, u"/work/dir/box.json"_s, true},
    {"OnlySpacesIsNoRequest", {u"--json="_s + u"   "_s},                   u""_s},
    {"NotAsciiFolding",       {u"--\u017Ftandby"_s},                       u"/work/dir/--\u017Ftandby"_s},
    {"NotAnOptionPrefix",     {u"--standby2"_s},                           u"/work/dir/--standby2"_s},
    {"JsonOptionTakesNext",   {u"--json"_s, u"--standby"_s},               u"/work/dir/--standby"_s},
    {"JsonLast",              {u"--json"_s},                               MissingFile, false, true},
    {"JsonLastAfterRequest",  {u"a.json"_s, u"--json"_s},                  MissingFile, false, true},
    {"SecondThroughJson",     {u"a.json"_s, u"--json"_s, u"b.json"_s},     OnlyOneJson, false, true},
    {"SecondBare",            {u"a.json"_s, u"b.json"_s},                  OneFileOrStandby, false, true},
    {"SecondThroughJsonIs",   {u"--json"_s, u"a.json"_s, u"--json=b"_s},   OneFileOrStandby, false, true},
    {"JsonIsEmpty",           {u"--JSON="_s},                              OneFileOrStandby, false, true},
    {"EmptyArgument",         {u""_s},                                     OneFileOrStandby, false, true},
};
// clang-format on

class StressCommandLineTest : public ::testing::TestWithParam<TCommandLineCase>
{
};

TEST_P(StressCommandLineTest, ReadsAsSpecified)
{
    // --json takes the next argument even when it looks like an option, so "--json --standby"
    // yields a path, not standby.
    const TCommandLineCase &c = GetParam();
    if (c.failure) {
        // A failing case must throw EInvalidArgument; any other exception escapes and fails the
        // test, and no result is checked.
        try {
            ReadCommandLine(c.arguments, u"/work/dir"_s);
            FAIL() << "no failure";
        } catch (const EInvalidArgument &e) {
            EXPECT_EQ(e.message(), c.request);
        }
        return;
    }
    // Both request and standby are compared: box.json becomes /work/dir/box.json, and look-alikes
    // such as --standby2 or a long-s spelling are not options and become paths too.
    const TStartOptions options = ReadCommandLine(c.arguments, u"/work/dir"_s);
    EXPECT_EQ(options.Request, c.request);
    EXPECT_EQ(options.Standby, c.standby);
}

// Names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Table, StressCommandLineTest, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StressCommandLineArgumentsTest, ProgramPathLeftOutAndNamesDecoded)
{
    // argv[0] is the program path and is dropped; the UTF-8 bytes of the third argument must
    // decode to the name in the expected list, and -platform passes through as an ordinary
    // argument.
    const char *argv[] = {"/usr/bin/corvane", "--json", "\xD1\x8F\xD1\x89\xD0\xB8\xD0\xBA.json", "-platform"};
    EXPECT_EQ(StartArguments(4, argv), (QStringList{u"--json"_s, u"ящик.json"_s, u"-platform"_s}));
    // With argc 1 only the program path is present, so the list is empty.
    EXPECT_TRUE(StartArguments(1, argv).isEmpty());
}

// --help and --version wherever they stand, except as the value of --json (any letter case).
TEST(StressCommandLineArgumentsTest, HelpAndVersionAreDecidedBeforeTheRequest)
{
    // clang-format off
    const struct { QStringList arguments; TInfoOption info; } cases[] = {
        {{u"--help"_s},                             TInfoOption::Help},
        {{u"--standby"_s, u"box.json"_s, u"--version"_s}, TInfoOption::Version},
        {{u"a.json"_s, u"b.json"_s, u"--help"_s},   TInfoOption::Help}, // help, not the error
        {{u"--JSON"_s, u"--help"_s},                TInfoOption::None}, // a file named --help
        {{u"--json=--help"_s},                      TInfoOption::None},
        {{u"-h"_s},                                 TInfoOption::None}, // a file, as always
        {{},                                        TInfoOption::None},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(RequestedInfo(c.arguments, {u"--json"_s}), c.info) << c.arguments.join(u' ').toStdString();
}

} // namespace
