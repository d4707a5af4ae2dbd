// Trenova's language-file reader (TLangIni) and its settings file: a language chosen and
// saved over any existing file must be the one read at the next start.

#include "FuzzCommon.h"

#include "ULang.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);

    // An even first byte tests the reader alone: each section and key it lists must also be found
    // by its own lookups.
    if (!(data[0] & 1)) {
        const TLangIni ini = TLangIni::fromUtf8(bytes);
        const QStringList sections = ini.sections();
        for (const QString &section : sections) {
            if (!ini.hasSection(section))
                FuzzBroken("a listed section is not found:", section);
            const QStringList keys = ini.keys(section);
            for (const QString &key : keys)
                if (!ini.hasKey(section, key))
                    FuzzBroken("a listed key is not found:", key);
        }
        return 0;
    }

    // An odd first byte makes the bytes the existing settings file, whatever they hold, before
    // "de" is written over it.
    static QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("trenova.ini"));
    {
        // The scope closes the file before the language is written into it.
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    // A refused write is skipped, not counted as broken; an accepted one must read back as "de".
    if (!WriteLanguageSetting(settings, QStringLiteral("de")))
        return 0;
    const QString read = ReadLanguageSetting(settings, QString());
    if (read != QStringLiteral("de"))
        FuzzBroken("the saved language reads back as", read);
    return 0;
}
