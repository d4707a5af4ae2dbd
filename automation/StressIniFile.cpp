#include "StressIniFile.h"

#include "StressErrors.h"
#include "StressValidation.h"

#include <QFile>
#include <QSaveFile>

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

} // namespace

TIniFile TIniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(file.errorString());
    return fromText(QString::fromUtf8(file.readAll()));
}

TIniFile TIniFile::fromText(const QString &text)
{
    TIniFile ini;
    QString t = text;
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    ini.FLines = t.split(u'\n');
    if (!ini.FLines.isEmpty() && ini.FLines.last().isEmpty())
        ini.FLines.removeLast();
    return ini;
}

qsizetype TIniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const QString t = FLines.at(i).trimmed();
        if (isSectionLine(t)
            && t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype TIniFile::findName(qsizetype sectionLine, const QString &name) const
{
    for (qsizetype i = sectionLine + 1; i < FLines.size(); ++i) {
        const QString t = FLines.at(i).trimmed();
        if (isSectionLine(t))
            break;
        if (t.isEmpty() || isComment(t))
            continue;
        const qsizetype eq = t.indexOf(u'=');
        if (eq > 0 && t.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> TIniFile::value(const QString &section, const QString &name) const
{
    const qsizetype s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const qsizetype n = findName(s, name);
    if (n < 0)
        return std::nullopt;
    const QString &line = FLines.at(n);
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
    const QString line = name + u'=' + value;
    qsizetype s = findSection(section);
    if (s < 0) {
        FLines << u'[' + section + u']' << line;
        return;
    }
    const qsizetype n = findName(s, name);
    if (n >= 0) {
        FLines[n] = line;
        return;
    }
    // After the section's last non-empty line.
    qsizetype at = s + 1;
    for (qsizetype i = s + 1; i < FLines.size() && !isSectionLine(FLines.at(i).trimmed()); ++i)
        if (!FLines.at(i).trimmed().isEmpty())
            at = i + 1;
    FLines.insert(at, line);
}

QString TIniFile::text() const
{
    QString t;
    for (const QString &line : FLines)
        t += line + u"\r\n"_s;
    return t;
}

void TIniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EDataError(file.errorString());
    file.write("\xEF\xBB\xBF");
    file.write(text().toUtf8());
    if (!file.commit())
        throw EDataError(file.errorString());
}
