#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// An INI text held in memory: "[Section]" lines and "Name=Value" lines. Sections and names
// are matched without regard to letter case; blanks around names and values are dropped;
// lines starting with ";" or "#" are comments. Read and written as UTF-8 (written with a
// byte-order mark). Changing a value rewrites only its line, so unknown sections, names and
// comments survive a save.
class TIniFile
{
public:
    TIniFile() = default;
    // Reads the file; a missing file gives an empty document. Fails with EDataError when the
    // file exists but cannot be read.
    static TIniFile load(const QString &path);
    static TIniFile fromText(const QString &text);

    std::optional<QString> value(const QString &section, const QString &name) const;
    QString value(const QString &section, const QString &name, const QString &fallback) const;
    // An integer value; nullopt when missing or not a decimal integer.
    std::optional<qint32> integer(const QString &section, const QString &name) const;

    void setValue(const QString &section, const QString &name, const QString &value);

    QString text() const;
    // Writes the whole document atomically; fails with EDataError and its reason.
    void save(const QString &path) const;

private:
    qsizetype findSection(const QString &section) const; // line index of its header, or -1
    qsizetype findName(qsizetype sectionLine, const QString &name) const;

    QStringList FLines;
};
