// The user-table XML loader (TClientDataset::LoadFromStream). A table it accepts must save
// (or refuse to save with its message) and load back with the same rows.

#include "FuzzDataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    TClientDataset table(QStringLiteral("fuzz"));
    try {
        table.LoadFromStream(input, QStringLiteral("fuzz.xml"));
    } catch (const EStressError &) {
        return 0;
    }
    FuzzSaveAndReload(table);
    return 0;
}
