/*
 * Holds the main window's edits of the saved-box list and the paper catalogue. Box functions read
 * and write the Boxhist fields L, B, H and C, and each change that adds or removes a row is saved
 * at once through store.Save(). Paper functions set or clear the Sel flag of catalogue rows. The
 * remaining helpers give the layer type texts, a TypeRaw filter, the editable paper fields and the
 * column titles.
 */
#include "StressStoreEdits.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressNumbers.h"

using namespace Qt::StringLiterals;

std::optional<TSavedBoxTexts> CurrentSavedBox(TClientDataset &boxes)
{
    // An inactive dataset, or a negative RecNo, means there is no current row.
    if (!boxes.Active() || boxes.RecNo() < 0)
        return std::nullopt;
    TSavedBoxTexts box;
    // The sizes pass through NumberText, so they read as the size inputs show numbers.
    box.Length = NumberText(boxes.FieldByName(u"L").AsFloat());
    box.Width = NumberText(boxes.FieldByName(u"B").AsFloat());
    box.Height = NumberText(boxes.FieldByName(u"H").AsFloat());
    box.Description = boxes.FieldByName(u"C").AsString();
    return box;
}

TSavedBoxPlace SaveBox(TStressData &store, const QString &length, const QString &width, const QString &height,
                       const QString &description)
{
    const double l = ReadNumber(length);
    const double b = ReadNumber(width);
    const double h = ReadNumber(height);
    // Bad sizes are rejected before the list is searched or appended to, so a failure leaves the
    // table untouched.
    if (l <= 0 || b <= 0 || h <= 0)
        throw EInvalidArgument(u"Размеры должны быть положительными."_s);
    TClientDataset &boxes = store.Boxhist;
    const int fl = boxes.FieldIndex(u"L"), fb = boxes.FieldIndex(u"B"), fh = boxes.FieldIndex(u"H"),
              fc = boxes.FieldIndex(u"C");
    const auto size = [&boxes](int row, int field) { return boxes.CellValue(row, field).toDouble(); };
    // The scan is linear, comparing the three sizes exactly as read and the descriptions trimmed
    // on both sides; "клин 2 " matches "клин 2".
    for (int row = 0; row < boxes.RecordCount(); ++row) {
        if (size(row, fl) == l && size(row, fb) == b && size(row, fh) == h
            && boxes.CellText(row, fc).trimmed() == description.trimmed()) {
            // A duplicate only becomes the current row; nothing is written or saved.
            boxes.SetRecNo(row);
            return {row, true};
        }
    }
    boxes.Append();
    try {
        boxes.FieldByName(u"L").SetAsFloat(l);
        boxes.FieldByName(u"B").SetAsFloat(b);
        boxes.FieldByName(u"H").SetAsFloat(h);
        boxes.FieldByName(u"C").SetAsString(description);
    } catch (...) {
        // Cancel drops the half-filled appended row before the error is rethrown, so no partial
        // record is posted.
        boxes.Cancel();
        throw;
    }
    boxes.Post();
    // Last moves to the appended row, whose index is returned. If Save then throws, the row stays
    // posted in memory.
    boxes.Last();
    const TSavedBoxPlace place{boxes.RecNo(), false};
    store.Save();
    return place;
}

QString SavedBoxText(const TSavedBoxTexts &box)
{
    const QString sizes = box.Length + u" × "_s + box.Width + u" × "_s + box.Height;
    // With a blank description, only the sizes are shown.
    return box.Description.trimmed().isEmpty() ? sizes : sizes + u' ' + box.Description.trimmed();
}

bool DeleteSavedBox(TStressData &store)
{
    TClientDataset &boxes = store.Boxhist;
    if (!boxes.Active() || boxes.RecNo() < 0)
        return false;
    boxes.Delete();
    // The deletion is already done when the save runs, so a failing save leaves it in memory.
    store.Save();
    return true;
}

QString LinerLayerType()
{
    return u"Картон для плоских слоев"_s;
}

QString FlutingLayerType()
{
    return u"Бумага для гофрирования"_s;
}

QString LayerTypeFilter(const QString &layerType)
{
    QString quoted = layerType;
    // Each quote is doubled for the filter literal: the type a'b becomes 'a''b'.
    quoted.replace(u"'"_s, u"''"_s);
    return u"TypeRaw = '"_s + quoted + u'\'';
}

void AddPaper(TClientDataset &raw, TBookmark paper)
{
    // The flag is set through the bookmark, so the catalogue's current row and filter do not move.
    raw.SetBookmarkValue(paper, raw.FieldByName(u"Sel").Index(), true);
}

bool RemovePaper(TClientDataset &raw)
{
    if (!raw.Active() || raw.RecNo() < 0)
        return false;
    // Edit and Post wrap the change, so the cleared flag is posted to the current row.
    raw.Edit();
    raw.FieldByName(u"Sel").SetAsBoolean(false);
    raw.Post();
    return true;
}

QStringList PaperValueFields()
{
    return {u"WgtUnit"_s, u"WUvar"_s, u"KGof"_s, u"RCT"_s, u"RCTvar"_s, u"SCT"_s, u"SCTVar"_s};
}

QList<TDesignColumn> PaperColumns(const TClientDataset &raw)
{
    QList<TDesignColumn> columns;
    for (const TFieldDef &def : raw.FieldDefs()) {
        // By default the field's own name is its title. A case-insensitive match in
        // PaperFieldColumns replaces it, and if several match, the last one wins.
        TDesignColumn column{def.Name, def.Name};
        for (const TDesignColumn &t : PaperFieldColumns())
            if (t.Field.compare(def.Name, Qt::CaseInsensitive) == 0)
                column = TDesignColumn{def.Name, t.Title, t.Hidden, t.ValueTitles};
        columns << column;
    }
    return columns;
}
