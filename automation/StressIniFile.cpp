/*
 * Reads, edits and writes an INI settings file while keeping every line as written, so comments,
 * blank lines and unknown keys survive a save. Sections are kept in file order. A case-folded
 * index finds a section, and each section's case-folded index finds the line of a key. Where a
 * name repeats, the first occurrence wins for both lookups. The first section holds the lines
 * before any header, and text() writes no header for it.
 */
#include "StressIniFile.h"

#include "StressErrors.h"
#include "StressFiles.h"
#include "StressValidation.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

bool isSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// CR, LF and every other character that ends a line for some reader of the file.
bool hasLineBreak(const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        // NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR.
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

TIniFile TIniFile::load(const QString &path)
{
    // A missing file reads as an empty settings set, not an error.
    if (RegularFileOrAbsent(path) == TFileState::Absent)
        return {};
    const QByteArray bytes =
        ReadRegularFile(path, MaxFileSize, u"Файл %1 больше 1 МБ: это не файл настроек."_s.arg(path));
    // UTF-8; a byte-order mark may also announce UTF-16 or UTF-32, as editors on Windows write
    // them. Anything else is refused rather than read with its characters replaced: a save
    // would then write the replacements back.
    const QStringConverter::Encoding encoding =
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decode(encoding);
    const QString text = decode(bytes);
    // A UTF-8 decode accepts NUL bytes, so UTF-16 text without a byte-order mark would pass
    // without the zero-byte check.
    if (decode.hasError() || (encoding == QStringConverter::Utf8 && bytes.contains('\0')))
        throw EDataError(u"Файл %1 не в кодировке UTF-8: сохраните его в UTF-8."_s.arg(path));
    return fromText(text);
}

void TIniFile::addLine(TSection &section, const QString &line)
{
    section.Lines.append(line);
    const QString t = line.trimmed();
    if (t.isEmpty())
        return;
    // End is one past the last non-empty line, so trailing blank lines stay after keys that
    // setValue adds.
    section.End = section.Lines.size();
    if (&section == &FSections.first() || isComment(t))
        return; // lines before the first header belong to no section
    const qsizetype eq = t.indexOf(u'=');
    // A line without '=' or starting with it has no name and is kept only as text.
    if (eq <= 0)
        return;
    const QString key = t.left(eq).trimmed().toCaseFolded();
    if (!section.Names.contains(key)) // the first line of a name wins
        section.Names.insert(key, section.Lines.size() - 1);
}

TIniFile TIniFile::fromText(const QString &text)
{
    TIniFile ini;
    QString t = text;
    // A leading U+FEFF would otherwise become part of the first line's text.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    // CRLF is replaced first, so "a\r\nb\rc" gives three lines and no empty one between a and b.
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // A final line break leaves an empty last piece. Dropping it keeps each save from adding a
    // blank line, since text() ends every line with CRLF.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            TSection section;
            section.Header = line;
            ini.FSections.append(section);
            // "[ Main ]" is indexed as "main".
            const QString key = trimmed.mid(1, trimmed.size() - 2).trimmed().toCaseFolded();
            if (!ini.FSectionIndex.contains(key)) // the first section of a name wins
                ini.FSectionIndex.insert(key, ini.FSections.size() - 1);
        } else {
            ini.addLine(ini.FSections.last(), line);
        }
    }
    return ini;
}

const TIniFile::TSection *TIniFile::findSection(const QString &section) const
{
    const auto it = FSectionIndex.constFind(section.toCaseFolded());
    return it == FSectionIndex.cend() ? nullptr : &FSections.at(*it);
}

std::optional<QString> TIniFile::value(const QString &section, const QString &name) const
{
    const TSection *s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto n = s->Names.constFind(name.toCaseFolded());
    if (n == s->Names.cend())
        return std::nullopt;
    const QString &line = s->Lines.at(*n);
    // Everything after the first '=' is the value, so "k = b=c" gives "b=c".
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

QString TIniFile::value(const QString &section, const QString &name, const QString &fallback) const
{
    return value(section, name).value_or(fallback);
}

std::optional<qint32> TIniFile::integer(const QString &section, const QString &name) const
{
    const auto v = value(section, name);
    qint32 result = 0;
    if (!v || !TryReadInteger(*v, result))
        return std::nullopt;
    return result;
}

void TIniFile::setValue(const QString &section, const QString &name, const QString &value)
{
    // A line break in any part would turn the written line into several lines on the next load.
    if (hasLineBreak(section) || hasLineBreak(name) || hasLineBreak(value))
        throw EInvalidArgument(u"Нельзя записать [%1] %2 в файл настроек: текст содержит перевод строки."_s
                                   .arg(QString(section).replace(u'\n', u' ').replace(u'\r', u' '),
                                        QString(name).replace(u'\n', u' ').replace(u'\r', u' ')));
    const QString line = name + u'=' + value;
    const auto found = FSectionIndex.constFind(section.toCaseFolded());
    if (found == FSectionIndex.cend()) {
        TSection s;
        s.Header = u'[' + section + u']';
        FSections.append(s);
        FSectionIndex.insert(section.toCaseFolded(), FSections.size() - 1);
        addLine(FSections.last(), line);
        return;
    }
    TSection &s = FSections[*found];
    const auto n = s.Names.constFind(name.toCaseFolded());
    if (n != s.Names.cend()) {
        // Only the first line of the name is replaced. Later duplicates stay in the file but are
        // never read.
        s.Lines[*n] = line;
        return;
    }
    // After the section's last non-empty line: only blank lines follow it, so no indexed line
    // moves.
    s.Lines.insert(s.End, line);
    s.Names.insert(name.toCaseFolded(), s.End);
    ++s.End;
}

QString TIniFile::text() const
{
    QString t;
    for (qsizetype i = 0; i < FSections.size(); ++i) {
        const TSection &s = FSections.at(i);
        // The first section, the lines before any header, has no header line.
        if (i > 0)
            t += s.Header + u"\r\n"_s;
        for (const QString &line : s.Lines)
            t += line + u"\r\n"_s;
    }
    return t;
}

void TIniFile::save(const QString &path) const
{
    // Always written as UTF-8 with a byte-order mark and CRLF line ends, whatever encoding the
    // file was loaded in.
    WriteFileAtomically(path, QByteArray("\xEF\xBB\xBF") + text().toUtf8());
}
