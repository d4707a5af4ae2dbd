// The box document reader (ParseBoxInput), given JSON text or a file holding the bytes.

#include "FuzzCommon.h"

#include "StressErrors.h"
#include "StressJsonInput.h"
#include "StressNumbers.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the way in: the text itself, or a file that holds the bytes.
    const bool asFile = data[0] & 1;
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    QString request;
    static QTemporaryDir folder;
    if (asFile) {
        request = folder.filePath(QStringLiteral("request.json"));
        QFile file(request);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    } else {
        request = QString::fromUtf8(bytes);
        // Text that does not start with "{" is taken as a path: only documents are fuzzed.
        if (!request.trimmed().startsWith(u'{'))
            return 0;
    }

    TBoxInput input;
    try {
        ParseBoxInput(request, input);
    } catch (const EStressError &) {
        return 0;
    }
    // Accepted sizes are canonical positive number text.
    for (const QString *size : {&input.LengthMm, &input.WidthMm, &input.HeightMm}) {
        double value = 0;
        try {
            value = ReadNumber(*size);
        } catch (const EStressError &) {
            FuzzBroken("an accepted size is no number:", *size);
        }
        if (!(value > 0) || NumberText(value) != *size)
            FuzzBroken("an accepted size is not canonical positive text:", *size);
    }
    return 0;
}
