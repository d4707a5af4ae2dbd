#pragma once

// An engine on the built-in reference tables with its defaults, for tests. The user folder
// is a fresh temporary folder, so nothing of the machine leaks in.
#include "StressData.h"
#include "StressDefaults.h"
#include "StressModel.h"

#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

struct TTestEngine
{
    TTestEngine()
        : Store(std::make_unique<TStressData>(UserDir.filePath(QStringLiteral("no-seeds")),
                                              UserDir.path()))
    {
        Engine.fdm = Store.get();
        ApplyDefaults(Engine);
    }

    // Marks the papers with these IDs as selected and shows only the selected rows, as the
    // calculation flow does.
    void SelectPapers(std::initializer_list<int> ids)
    {
        TClientDataset &raw = Store->Raw;
        raw.SetFiltered(false);
        for (const int id : ids)
            for (raw.First(); !raw.Eof(); raw.Next())
                if (raw.FieldByName(u"ID").AsInteger() == id) {
                    raw.Edit();
                    raw.FieldByName(u"Sel").SetAsBoolean(true);
                    raw.Post();
                }
        raw.SetFilter(QStringLiteral("Sel = True"));
        raw.SetFiltered(true);
    }

    // Sets a field of the paper with this ID.
    void SetPaper(int id, QStringView field, const QVariant &value)
    {
        TClientDataset &raw = Store->Raw;
        const bool filtered = raw.Filtered();
        raw.SetFiltered(false);
        for (raw.First(); !raw.Eof(); raw.Next())
            if (raw.FieldByName(u"ID").AsInteger() == id) {
                raw.Edit();
                raw.FieldByName(field).SetValue(value);
                raw.Post();
                break;
            }
        raw.SetFiltered(filtered);
    }

    QTemporaryDir UserDir;
    std::unique_ptr<TStressData> Store;
    TStressEngine Engine;
};
