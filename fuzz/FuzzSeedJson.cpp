// The seed JSON loader of the reference store (TStressData::LoadSeed). A seed it accepts must
// survive a save as the user's table and a load of that file.

#include "FuzzCommon.h"

#include "StressData.h"
#include "StressErrors.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TClientDataset table(QStringLiteral("fuzz"));
    try {
        TStressData::LoadSeed(table, QStringLiteral("fuzz"), FuzzBytes(data, size), QStringLiteral("fuzz.json"));
    } catch (const EStressError &) {
        return 0;
    }

    QByteArray saved;
    QBuffer output(&saved);
    output.open(QIODevice::WriteOnly);
    try {
        table.SaveToStream(output);
    } catch (const EDataError &) {
        return 0; // a text that XML cannot hold: refused with a message
    }
    output.close();
    output.open(QIODevice::ReadOnly);
    TClientDataset again(QStringLiteral("fuzz"));
    try {
        again.LoadFromStream(output, QStringLiteral("saved.xml"));
    } catch (const EStressError &e) {
        FuzzBroken("a saved seed table does not load:", e.message());
    }
    if (again.RecordCount() != table.RecordCount() || again.FieldCount() != table.FieldCount())
        FuzzBroken("a saved seed table loads with other rows");
    for (int r = 0; r < table.RecordCount(); ++r)
        for (int f = 0; f < table.FieldCount(); ++f)
            if (again.CellIsNull(r, f) != table.CellIsNull(r, f) || again.CellText(r, f) != table.CellText(r, f))
                FuzzBroken("a saved seed table loads with other values:", table.CellText(r, f));
    return 0;
}
