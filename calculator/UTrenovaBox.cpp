/*
 * Turns a selected-box JSON document, given as bytes or read from a size-capped regular file, into
 * TSelectedBox texts and flags, and prepares the exchange with the catalogue program.
 * ReadSelectedBox parses the document twice: once as written, and once with every number rewritten
 * as a marked string. That way dimension texts keep their written form ("8.0" is not shortened)
 * before they are localised. A malformed or incomplete document gives an empty result with the
 * reason in `why`, while limits on size, encoding, mass and stack count raise ETrenovaError.
 * FindStandardsExe locates the program, and CreateStandardsResultFile with StandardsSelectArgument
 * produce the unpredictable answer path, in private folders, that the program is told to write to.
 */
#include "UTrenovaBox.h"

#include "RegularFileRead.h"
#include "UTrenovaCalc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The operating system's message for an errno-style code, decoded from the local 8-bit encoding.
QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::system_category().message(error));
}

// Marks a number kept as the text it was written with ("8.0" stays "8.0").
constexpr char16_t NumberMark = u'\u0001';

// Turns every JSON number of a valid document into a marked string holding its lexeme.
QString KeepNumberLexemes(const QString &json)
{
    QString out;
    out.reserve(json.size() + 64);
    bool inString = false;
    // Copies the text character by character. Inside strings everything is copied verbatim, and
    // after a backslash the escaped character is taken too, so an escaped quote does not end the
    // string. Outside strings a minus or a digit starts a number, and the whole run of digits,
    // points, exponent letters and signs is wrapped as a quoted string led by NumberMark: `{"a":
    // 8.0}` becomes `{"a": "<mark>8.0"}`. It only runs on text that already parsed as JSON, so
    // keywords and structure never start with these characters.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json[i];
        if (inString) {
            out += c;
            if (c == u'\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
            out += c;
        } else if (c == u'-' || (c >= u'0' && c <= u'9')) {
            qsizetype j = i;
            while (j < json.size()
                   && (json[j].isDigit() || json[j] == u'.' || json[j] == u'e' || json[j] == u'E'
                       || json[j] == u'+' || json[j] == u'-'))
                ++j;
            out += u'"';
            out += QChar(NumberMark);
            out += json.mid(i, j - i);
            out += u'"';
            // Resumes right after the lexeme; the loop's own increment makes up the minus one.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// One object of the document twice: as written, and with every number turned into its lexeme.
struct TObjects
{
    QJsonObject Plain;
    QJsonObject Lexemes;
    TObjects member(const QString &name) const
    {
        // Both halves follow the same member name, so Plain and Lexemes stay aligned at every
        // depth; a missing or non-object member gives two empty objects.
        return {Plain.value(name).toObject(), Lexemes.value(name).toObject()};
    }
};

// The member's text: a number as written, a string's content; empty for anything else. Which
// it is comes from the document as written, so a string that happens to begin with the mark
// of a lexeme stays a string.
std::optional<QString> MemberText(const TObjects &object, const QString &name)
{
    const QJsonValue value = object.Plain.value(name);
    if (value.isString())
        return value.toString();
    // Booleans, null, arrays, objects and absent members all give nothing.
    if (!value.isDouble())
        return std::nullopt;
    // For `"length": 8.0` Plain holds a double and Lexemes holds the marked string, so the result
    // is "8.0" rather than the double's own formatting.
    QString text = object.Lexemes.value(name).toString();
    if (text.startsWith(QChar(NumberMark)))
        text.remove(0, 1);
    return text;
}

// A number member in the user's format (every "." becomes the locale's separator).
std::optional<QString> NumberText(const TObjects &object, const QString &name, const QLocale &locale)
{
    std::optional<QString> text = MemberText(object, name);
    if (!text)
        return std::nullopt;
    if (HasControlCharacter(*text))
        return std::nullopt; // "\t300" is no number
    QString localised = *text;
    // Every point is replaced, so in a locale with a decimal comma "8.5" becomes "8,5", and a
    // string already written "8,5" passes unchanged. The localised text is returned untrimmed,
    // while the check below reads it trimmed and rejects infinities and non-numbers.
    localised.replace(u'.', locale.decimalPoint());
    bool ok = false;
    const double value = PlainNumberLocale(locale).toDouble(localised.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return localised;
}

std::optional<bool> FlagMember(const QJsonObject &object, const QString &name)
{
    // An absent member gives nothing, but any present value other than true or a case-insensitive
    // "true" string gives false: 1, "yes" and null all read as false.
    if (!object.contains(name))
        return std::nullopt;
    const QJsonValue value = object.value(name);
    QString text;
    if (value.isBool())
        text = value.toBool() ? u"true"_s : u"false"_s;
    else if (value.isString())
        text = value.toString();
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<TSelectedBox> ReadSelectedBox(const QByteArray &bytes, const QLocale &locale,
                                            std::optional<ETrenovaError> *why)
{
    // Soft failures go through refuse, which leaves `why` alone when it is null; hard limits throw
    // instead, so callers must handle both.
    const auto refuse = [why](ETrenovaError reason) -> std::optional<TSelectedBox> {
        if (why)
            why->emplace(std::move(reason));
        return std::nullopt;
    };
    // Checked before decoding, so an oversized input is refused whatever it holds.
    if (bytes.size() > MaxSelectedBoxSize)
        throw ETrenovaError(TrenovaText::SelectedBoxTooLarge);
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        throw ETrenovaError(TrenovaText::SelectedBoxNotUtf8);
    // A leading byte-order mark is dropped, since the JSON parse would otherwise fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QJsonParseError error{};
    const QJsonDocument checked = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !checked.isObject())
        return refuse(ETrenovaError(TrenovaText::BoxNotJsonObject));
    // The lexeme copy is parsed only after the document itself parsed as an object, so its own
    // parse result is not checked.
    const TObjects root{checked.object(), QJsonDocument::fromJson(KeepNumberLexemes(text).toUtf8()).object()};

    TObjects dimensions = root;
    // The first of these members that is an object holds the dimensions; when none is, they are
    // read from the root itself.
    for (const QString &name : {u"dimensionsMm"_s, u"dimensions"_s, u"box"_s}) {
        if (root.Plain.value(name).isObject()) {
            dimensions = root.member(name);
            break;
        }
    }
    const auto length = NumberText(dimensions, u"length"_s, locale);
    const auto width = NumberText(dimensions, u"width"_s, locale);
    const auto height = NumberText(dimensions, u"height"_s, locale);
    // The reason names the first missing dimension, in the order length, width, height.
    if (!length || !width || !height)
        return refuse(ETrenovaError(TrenovaText::BoxDimensionMissing,
                                    {!length ? u"length"_s : !width ? u"width"_s : u"height"_s}));

    TSelectedBox box;
    box.Length = *length;
    box.Width = *width;
    box.Height = *height;

    const QLocale plain = PlainNumberLocale(locale);
    // Mass, stack count and board type are read from the root, not from the dimensions object. The
    // localised mass text is parsed with the plain locale and written back with two decimals, so
    // 12.5 becomes "12.50".
    if (const auto mass = NumberText(root, u"grossMassKg"_s, locale)) {
        const double kg = plain.toDouble(mass->trimmed());
        if (kg < 0)
            throw ETrenovaError(TrenovaText::NegativeGrossMass);
        box.GrossMass = plain.toString(kg, 'f', 2);
    }
    if (const auto count = NumberText(root, u"stackCount"_s, locale)) {
        bool ok = false;
        // Parsed as a base-10 integer, so "2.0" or "0" raises rather than being rounded or
        // ignored.
        const int n = count->trimmed().toInt(&ok, 10);
        if (!ok || n < 1)
            throw ETrenovaError(TrenovaText::BadStackCount);
        box.StackCount = n;
    }
    if (const auto layers = NumberText(root, u"boardLayers"_s, locale)) {
        // Compared exactly with the localised text, so "3" matches but "3.0" leaves the board type
        // unset.
        if (*layers == u"3"_s)
            box.BoardType = 0;
        else if (*layers == u"5"_s)
            box.BoardType = 1;
    }
    // Applied after boardLayers, so a recognised boardType overrides it. Latin and Cyrillic
    // letters both count, and any other value keeps the earlier choice.
    const QJsonValue type = root.Plain.value(u"boardType"_s);
    if (type.isString()) {
        const QString t = type.toString();
        if (t == u"T"_s || t == u"Т"_s)
            box.BoardType = 0;
        else if (t == u"P"_s || t == u"П"_s)
            box.BoardType = 1;
    }
    // All three flags are read from the root only.
    box.HeightCutouts = FlagMember(root.Plain, u"hasHeightCutouts"_s);
    box.ProductSupportsStack = FlagMember(root.Plain, u"productSupportsStack"_s);
    box.HighHumidityStorage = FlagMember(root.Plain, u"highHumidityStorage"_s);
    return box;
}

std::optional<TSelectedBox> ReadSelectedBoxFile(const QString &fileName, const QLocale &locale,
                                                std::optional<ETrenovaError> *why)
{
    const auto refuse = [why](ETrenovaError reason) -> std::optional<TSelectedBox> {
        if (why)
            why->emplace(std::move(reason));
        return std::nullopt;
    };
    // A regular file only (a FIFO would stall the window), read no further than the cap.
    const TFileReadResult read = ReadRegularFileCapped(fileName, MaxSelectedBoxSize);
    // Only a successful read reaches the JSON parser; a missing file and a dangling link share one
    // reason.
    switch (read.Problem) {
    case TReadProblem::None:
        return ReadSelectedBox(read.Bytes, locale, why);
    case TReadProblem::Missing:
    case TReadProblem::DanglingLink:
        return refuse(ETrenovaError(TrenovaText::BoxFileMissing));
    case TReadProblem::NotRegular:
        return refuse(ETrenovaError(TrenovaText::BoxFileNotRegular));
    // An oversized file raises, just as an oversized byte array does in ReadSelectedBox.
    case TReadProblem::TooLarge:
        throw ETrenovaError(TrenovaText::SelectedBoxTooLarge);
    case TReadProblem::Failed:
        break;
    }
    // A read failure reports the captured errno as system text.
    return refuse(ETrenovaError(TrenovaText::BoxFileUnreadable, {SystemText(read.Error)}));
}

bool IsJsonArgument(const QStringList &arguments)
{
    // Only the first argument counts, and only its last suffix: "box.JSON" qualifies,
    // "box.json.bak" does not.
    return !arguments.isEmpty()
           && QFileInfo(arguments.first()).suffix().compare(u"json"_s, Qt::CaseInsensitive) == 0;
}

QString FindStandardsExe(const QProcessEnvironment &environment, const QString &programDir)
{
#ifdef Q_OS_WIN
    const QString exeName = u"Standards.exe"_s;
#else
    const QString exeName = u"Standards"_s;
#endif
    QStringList candidates;
    // Surrounding blanks and every double quote are stripped, so a quoted path set in the variable
    // still resolves.
    QString fromEnvironment = environment.value(u"QUILLON_STANDARDS"_s).trimmed();
    fromEnvironment.remove(u'"');
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    candidates << QDir(programDir).filePath(exeName);
#ifndef Q_OS_WIN
    // The catalogue may keep its Windows name beside the program.
    candidates << QDir(programDir).filePath(u"Standards.exe"_s);
#endif
#ifdef Q_OS_WIN
    if (const QString local = environment.value(u"LOCALAPPDATA"_s); !local.isEmpty())
        candidates << QDir(local).filePath(u"Programs/Standards/Standards.exe"_s);
    if (const QString profile = environment.value(u"USERPROFILE"_s); !profile.isEmpty())
        candidates << QDir(profile).filePath(u"Documents/Standards/Win32/Release/Standards.exe"_s);
#else
    // The per-user install folder of the desktop, then the developer's checkout.
    QString dataHome = environment.value(u"XDG_DATA_HOME"_s);
    const QString home = environment.value(u"HOME"_s);
    // An unset XDG_DATA_HOME falls back to ~/.local/share, as the XDG base directory specification
    // prescribes.
    if (dataHome.isEmpty() && !home.isEmpty())
        dataHome = QDir(home).filePath(u".local/share"_s);
    if (!dataHome.isEmpty())
        candidates << QDir(dataHome).filePath(u"Standards/Standards"_s);
    if (!home.isEmpty()) {
        candidates << QDir(home).filePath(u".local/bin/Standards"_s);
        candidates << QDir(home).filePath(u"Documents/Standards/build/Standards"_s);
    }
#endif
    // The first candidate that exists as a file wins and is returned as an absolute path; an empty
    // result means none was found.
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

QString UserTempDir(const QProcessEnvironment &environment)
{
#ifndef Q_OS_WIN
    // The runtime folder is preferred only when TMPDIR is unset or empty, and only if it exists as
    // a folder; otherwise Qt's temporary path applies.
    if (environment.value(u"TMPDIR"_s).isEmpty()) {
        const QString runtime = environment.value(u"XDG_RUNTIME_DIR"_s);
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
            return runtime;
    }
#else
    Q_UNUSED(environment);
#endif
    return QDir::tempPath();
}

QString StandardsResultFileName(const QString &tempDir, const QDateTime &now, qint64 ticks)
{
    const QString folder = QDir(tempDir).filePath(u"Quillon/Gost9142-Standards"_s);
    // The stamp has millisecond precision and ticks is appended after it, giving names of the form
    // selected-box-<yyyyMMdd-HHmmss-zzz>-<ticks>.json.
    return QDir(folder).filePath(u"selected-box-"_s + now.toString(u"yyyyMMdd-HHmmss-zzz"_s) + u'-'
                                 + QString::number(ticks) + u".json"_s);
}

namespace {

// A folder of the answer path: created private where missing; else it must be a real folder of
// this user (a link or another user's folder could hand the catalogue's answer to someone else).
void RequirePrivateFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // mkdir with mode 0700 creates the folder private; an existing one (EEXIST) goes on to the
    // checks below instead.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw ETrenovaError(TrenovaText::FolderCreateFailed, {folder, SystemText(errno)});
    struct stat st {};
    // lstat, not stat, so a link standing in the folder's place is seen as a link rather than
    // followed.
    if (::lstat(native.constData(), &st) != 0)
        throw ETrenovaError(TrenovaText::FolderOpenFailed, {folder, SystemText(errno)});
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        throw ETrenovaError(TrenovaText::FolderReplaced, {folder});
    if (st.st_uid != ::geteuid())
        throw ETrenovaError(TrenovaText::FolderOfOtherUser, {folder});
    // Any group or other permission bit (077) is removed, leaving the folder to its owner alone.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw ETrenovaError(TrenovaText::FolderCloseFailed, {folder, SystemText(errno)});
}

} // namespace

QString CreateStandardsResultFile(const QString &tempDir, const QDateTime &now, qint64 ticks)
{
    const QString stem = StandardsResultFileName(tempDir, now, ticks);
    const QString folder = QFileInfo(stem).absolutePath();
    // mkpath's result is not checked; a missing temporary folder shows up when the folders below
    // it are required.
    QDir().mkpath(tempDir); // the temporary folder itself, as the system names it
    // The parent is required before the leaf; each call throws on failure, so the leaf is only
    // touched after its parent passed.
    RequirePrivateFolder(QFileInfo(folder).absolutePath()); // ".../Quillon"
    RequirePrivateFolder(folder);
    for (int attempt = 0;; ++attempt) {
        // chopped(5) drops ".json", and a random 64-bit hex part is put before a fresh ".json".
        const QString name = stem.chopped(5) + u'-'
                             + QString::number(QRandomGenerator::system()->generate64(), 16) + u".json"_s;
        // Created exclusively, never through a link: the name is new and ours. It is removed
        // again so that only the catalogue's answer stands there.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(name).constData());
            return name;
        }
        // Only a name clash retries. Any other error throws at once, and clashes throw after the
        // eighteenth try (attempt 17).
        if (errno != EEXIST || attempt > 16)
            throw ETrenovaError(TrenovaText::AnswerFileFailed, {name, SystemText(errno)});
    }
}

QString StandardsSelectArgument(const QString &resultFile)
{
    // The path is passed with the platform's separators, for example backslashes on Windows.
    return u"--select-box-json="_s + QDir::toNativeSeparators(resultFile);
}
