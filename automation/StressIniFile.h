#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An INI text held in memory: "[Section]" lines and "Name=Value" lines. Sections and names
// are matched without regard to letter case; blanks around names and values are dropped;
// lines starting with ";" or "#" are comments. Read and written as UTF-8 (written with a
// byte-order mark). Changing a value rewrites only its line, so unknown sections, names and
// comments survive a save. Sections and names are found through an index, so a lookup costs
// the same in a long file as in a short one. A file that starts with the byte-order mark of
// UTF-16 or UTF-32 is read in that encoding (a save writes it back as UTF-8).
class TIniFile
{
public:
    // Files larger than this are refused: settings are a few kilobytes.
    static constexpr qint64 MaxFileSize = 1048576;

    TIniFile() = default;
    // Reads the file; a missing file gives an empty document. Fails with EDataError, naming the
    // file and the reason, when the file exists but cannot be read, is no regular file (a
    // folder, a FIFO, a device), is larger than MaxFileSize or is not UTF-8 text.
    static TIniFile load(const QString &path);
    static TIniFile fromText(const QString &text);

    std::optional<QString> value(const QString &section, const QString &name) const;
    QString value(const QString &section, const QString &name, const QString &fallback) const;
    // An integer value; nullopt when missing or not a decimal integer.
    std::optional<qint32> integer(const QString &section, const QString &name) const;

    // A section, name or value holding a line break (CR, LF or any other line separator)
    // would split its line: it is refused with EInvalidArgument and nothing changes.
    void setValue(const QString &section, const QString &name, const QString &value);

    QString text() const;
    // Writes the whole document atomically; fails with EDataError and its reason.
    void save(const QString &path) const;

private:
    struct TSection
    {
        QString Header;                  // the "[...]" line as written; none for the first entry
        QStringList Lines;               // the lines up to the next header
        QHash<QString, qsizetype> Names; // folded name -> its first line in Lines
        qsizetype End = 0;               // lines up to and including the last non-empty one
    };

    const TSection *findSection(const QString &section) const;
    void addLine(TSection &section, const QString &line);

    // FSections[0] holds the lines before the first header, which belong to no section.
    QList<TSection> FSections{TSection{}};
    QHash<QString, qsizetype> FSectionIndex; // folded section name -> its first section
};
