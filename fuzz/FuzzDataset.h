#pragma once

// Shared by the table harnesses: a table a reader accepted must save as the user's XML (or
// refuse to, with its message) and load back with the same rows.

#include "FuzzCommon.h"

#include "StressDataset.h"
#include "StressErrors.h"

#include <QBuffer>

inline QString FuzzRows(TClientDataset &table)
{
    QString text;
    for (int r = 0; r < table.RecordCount(); ++r) {
        for (int f = 0; f < table.FieldCount(); ++f)
            text += (table.CellIsNull(r, f) ? QStringLiteral("<null>") : table.CellText(r, f)) + u'\t';
        text += u'\n';
    }
    return text;
}

inline void FuzzSaveAndReload(TClientDataset &table)
{
    QByteArray saved;
    QBuffer output(&saved);
    output.open(QIODevice::WriteOnly);
    try {
        table.SaveToStream(output);
    } catch (const EDataError &) {
        return; // a text that XML cannot hold: refused with a message
    }
    output.close();
    output.open(QIODevice::ReadOnly);
    TClientDataset again(QStringLiteral("fuzz"));
    try {
        again.LoadFromStream(output, QStringLiteral("saved.xml"));
    } catch (const EStressError &e) {
        FuzzBroken("a saved table does not load:", e.message());
    }
    if (again.FieldCount() != table.FieldCount() || FuzzRows(again) != FuzzRows(table))
        FuzzBroken("a saved table loads with other rows or values");
}
