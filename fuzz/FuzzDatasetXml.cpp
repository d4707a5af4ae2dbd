// The user-table XML loader (TClientDataset::LoadFromStream). A table it accepts must save
// (or refuse to save with its message) and load back with the same rows.

#include "FuzzCommon.h"

#include "StressDataset.h"
#include "StressErrors.h"

#include <QBuffer>

namespace {

QString Rows(TClientDataset &table)
{
    QString text;
    for (int r = 0; r < table.RecordCount(); ++r) {
        for (int f = 0; f < table.FieldCount(); ++f)
            text += (table.CellIsNull(r, f) ? QStringLiteral("<null>") : table.CellText(r, f)) + u'\t';
        text += u'\n';
    }
    return text;
}

} // namespace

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
    const QString rows = Rows(table);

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
        FuzzBroken("a saved table does not load:", e.message());
    }
    if (Rows(again) != rows)
        FuzzBroken("a saved table loads with other values");
    return 0;
}
