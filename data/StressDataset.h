#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "StressRowStore.h"

#include <functional>
#include <optional>
#include <unordered_map>

class QIODevice;
class TClientDataset;

// ---------------------------------------------------------------------------------------
// A small in-memory table with typed, named fields, a current row, a filter, bookmarks and
// self-describing XML persistence: what the Corvane program needs of the platform's client
// dataset. One instance per reference table; owned by TStressData.
//
// Fields are looked up by name without regard to letter case ("SCTvar" finds SCTVar).
// Every value may be null; nulls survive saving and loading. Failures raise EDataError
// (EConvertError for a value read as a number that is no number).
//
// Walking the rows the way the engine does (the filter and the current row are the
// dataset's own state, so a walk restores them when done):
//
//     TClientDataset &raw = fdm->Raw;
//     raw.CheckBrowseMode();                   // post a pending edit first
//     const TBookmark mark = raw.GetBookmark(); // remember the current row
//     raw.DisableControls();                   // attached grids stay still meanwhile
//     raw.SetFilter(u"Sel = True"_s);
//     raw.SetFiltered(true);
//     for (raw.First(); !raw.Eof(); raw.Next()) {
//         if (raw.FieldByName(u"SCT").IsNull()) continue;
//         const double sct = raw.FieldByName(u"sct").AsFloat();
//         const int layers = raw.FieldByName(u"KGof").AsInteger(); // rounds, halves to even
//         const QString prof = raw.FieldByName(u"Prof").AsString();
//     }
//     if (raw.BookmarkValid(mark)) raw.GotoBookmark(mark);
//     raw.FreeBookmark(mark);
//     raw.EnableControls();
//
// Editing:  Append(); FieldByName(u"L").SetAsFloat(440); ...; Post();   (or Cancel())
//           Edit();   FieldByName(u"Sel").SetAsBoolean(true); Post();
//           Delete(); // the current row
// Navigating while an edit or insert is pending posts it first (as the platform does).
//
// For a table model (QAbstractTableModel) over the visible rows, without moving the
// cursor: RecordCount() rows, FieldCount() columns, CellValue(row, field) and
// SetCellValue(row, field, value); RecNo()/SetRecNo() for the current row; AddObserver()
// for change notifications, or poll Revision().
// ---------------------------------------------------------------------------------------

// Field types of the reference tables.
enum class TFieldType {
    ftWideString, // Unicode text of at most Size characters (longer text is cut)
    ftInteger,    // 32-bit signed integer
    ftBoolean,
    ftFloat,      // double
};

struct TFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::ftWideString;
    int Size = 0; // characters, for ftWideString only
};

// Position of a row that outlives navigation, filtering, appends and other deletes.
// 0 is no bookmark. Bookmarks are plain values; FreeBookmark exists for symmetry.
using TBookmark = qint64;

// Filter options: foCaseInsensitive compares texts without regard to letter case,
// Cyrillic as well as Latin.
enum TFilterOption { foCaseInsensitive = 0x1 };

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What changed, for observers (table models, grids).
enum class TDataChange {
    Reset,          // anything structural: load, create, filter, append, delete; re-read all
    RowChanged,     // the values of visible row `row` changed (posted edit)
    CurrentChanged, // the current row moved to visible row `row` (-1: none)
};
using TDataObserver = std::function<void(TDataChange change, int row)>;

// One field of a dataset's current row, found by FieldByName / FindField / Fields.
// A light handle: it stays usable while the field definitions stay; reads and writes go to
// the current row (the edit buffer while editing or inserting).
class TField
{
public:
    TField() = default;
    bool IsValid() const { return FDataset && FIndex >= 0; } // false: FindField found none

    const QString &FieldName() const;
    TFieldType DataType() const;
    int Size() const;
    int Index() const { return FIndex; }

    bool IsNull() const;
    // Reading a null field gives "", 0, 0, false and an invalid QVariant.
    QVariant Value() const;    // QString, qint32, bool or double
    QString AsString() const;  // float: NumberText (point); boolean: "True"/"False"
    double AsFloat() const;    // text is read by ReadNumber (EConvertError when no number)
    qint32 AsInteger() const;  // float: rounded, halves to even
    bool AsBoolean() const;    // number: not 0; text: "true" in any letter case

    // Writing needs the dataset in edit or insert state (EDataError otherwise). Values are
    // converted to the field's type; a value that does not convert raises EDataError.
    void SetValue(const QVariant &value); // an invalid/null QVariant clears the field
    void SetAsString(const QString &value);
    void SetAsFloat(double value);
    void SetAsInteger(qint32 value);
    void SetAsBoolean(bool value);
    void Clear(); // null

private:
    friend class TClientDataset;
    TField(TClientDataset *dataset, int index) : FDataset(dataset), FIndex(index) {}
    TClientDataset *FDataset = nullptr;
    int FIndex = -1;
};

class TClientDataset
{
public:
    explicit TClientDataset(const QString &name = QString());
    ~TClientDataset();
    TClientDataset(const TClientDataset &) = delete;
    TClientDataset &operator=(const TClientDataset &) = delete;

    const QString &Name() const { return FName; } // for messages ("raw", "bp_got", ...)

    // ---- Structure --------------------------------------------------------------------
    // Definitions first, then CreateDataSet makes the empty table. Names must be unique
    // without regard to case and usable as XML names (letters, digits, "_", "-", ".").
    // A table has at most MaxFieldCount fields (the largest of the program has 104).
    static constexpr int MaxFieldCount = 1000;
    void ClearFieldDefs();
    void AddFieldDef(const QString &name, TFieldType type, int size = 0);
    const QList<TFieldDef> &FieldDefs() const { return FFieldDefs; }
    void CreateDataSet(); // empty table of FieldDefs, active, browse state, not filtered
    void EmptyDataSet();  // removes every row, keeps the fields
    void Close();         // inactive: no rows; the field definitions stay and may change
    bool Active() const { return FState != TDataSetState::dsInactive; }
    TDataSetState State() const { return FState; }

    int FieldCount() const { return int(FFieldDefs.size()); }
    int FieldIndex(QStringView name) const;     // -1 when there is no such field
    TField FieldByName(QStringView name);       // EDataError when there is no such field
    TField FindField(QStringView name);         // !IsValid() when there is no such field
    TField Fields(int index);

    // Reads for loops over many fields of every row: take the current row's values once per
    // row (the edit buffer while editing; nullptr without a current row; valid until the
    // cursor, the state or a value changes), look the field indexes up once with FieldIndex,
    // then read. The same results as TField's AsFloat (no value when the field is null),
    // AsBoolean and AsString, without a field handle or a QVariant copy. `values` must be
    // what CurrentValues returned for the current row; `field` a valid index.
    // A row's value list is only ever changed through its own copy-on-write: a caller that
    // keeps a copy (sharing the storage) may take the same storage to mean the same values.
    const QList<QVariant> *CurrentValues() const;
    std::optional<double> ValueAsFloat(const QList<QVariant> &values, int field) const;
    bool ValueAsBoolean(const QList<QVariant> &values, int field) const;
    QString ValueAsString(const QList<QVariant> &values, int field) const;
    // The text of a text field in place; nullptr when the value is null or not held as text
    // (read it with ValueAsString).
    const QString *ValueText(const QList<QVariant> &values, int field) const;

    // ---- Rows and the current row (visible rows only, when filtered) ------------------
    int RecordCount() const; // visible rows
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Last();
    void Next();  // past the last row: Eof() becomes true and the cursor stays on it
    void Prior(); // before the first row: Bof() becomes true
    bool Eof() const;
    bool Bof() const;
    int RecNo() const;        // visible index of the current row, 0-based; -1: none
    void SetRecNo(int row);   // moves to visible row `row`

    // ---- Editing ----------------------------------------------------------------------
    void Append(); // a new empty row, all null, added at the end by Post
    void Edit();   // the current row (EDataError on an empty table)
    void Post();   // in browse state nothing to do
    void Cancel(); // drops a pending edit or insert
    void Delete(); // the current row; the cursor moves to the next row, else the last
    void CheckBrowseMode(); // posts a pending edit or insert (finishing a pending edit)
    bool LogChanges() const { return FLogChanges; } // kept for the platform's switch;
    void SetLogChanges(bool on) { FLogChanges = on; } // no change log is kept either way

    // ---- Bookmarks ----------------------------------------------------------------------
    TBookmark GetBookmark() const;              // 0 when there is no current row
    bool BookmarkValid(TBookmark mark) const;   // the row exists and is visible
    void GotoBookmark(TBookmark mark);          // EDataError when not BookmarkValid
    void FreeBookmark(TBookmark mark);

    // ---- Filter -------------------------------------------------------------------------
    // "Field = True" / "Field = False", "Field = 'text'" ('' inside the quotes is one
    // quote) or "Field = number"; field names without regard to case. A malformed
    // expression raises EDataError; an unknown field raises when the filter is applied.
    // Changing the filter moves to the first visible row.
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &expression);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool on);
    int FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(int options);

    // ---- Attached grids -----------------------------------------------------------------
    // While disabled (nested counts), observers hear nothing; enabling sends one Reset
    // when anything changed meanwhile.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    int AddObserver(TDataObserver observer); // returns an id for RemoveObserver
    void RemoveObserver(int id);
    quint64 Revision() const { return FRevision; } // grows with every change of rows/values

    // ---- Table-model access (visible rows; the cursor does not move) --------------------
    // The current row shows its edit buffer while it is being edited.
    QVariant CellValue(int row, int field) const;
    bool CellIsNull(int row, int field) const;
    QString CellText(int row, int field) const; // as TField::AsString
    // Edit + set + Post on visible row `row`; afterwards the cursor stands on that row
    // (if it is still visible).
    void SetCellValue(int row, int field, const QVariant &value);

    // ---- Rows by bookmark, filtered or not (the cursor does not move) ------------------
    // Every row's bookmark in table order, whatever the filter shows.
    QList<TBookmark> AllBookmarks() const;
    // A stored value of the row of a bookmark (a pending edit is not seen); EDataError when
    // no row has the bookmark.
    QVariant BookmarkValue(TBookmark mark, int field) const;
    // Sets one value of the row of a bookmark, whether the filter shows the row or not, and
    // posts it (a pending edit is posted first). The filter and the current row stay: the
    // cursor keeps its row, unless that row is the one changed and leaves the filter (then
    // as Post). EDataError when no row has the bookmark or the value does not convert.
    void SetBookmarkValue(TBookmark mark, int field, const QVariant &value);

    // ---- Persistence --------------------------------------------------------------------
    // Self-describing UTF-8 XML: field definitions, every row (filter or not), nulls.
    // Loading replaces definitions and rows, clears the filter flag (the expression stays),
    // stands on the first row; a failed load leaves the dataset unchanged.
    void SaveToFile(const QString &fileName);   // pending edits are posted first
    void LoadFromFile(const QString &fileName);
    void SaveToStream(QIODevice &device);
    void LoadFromStream(QIODevice &device, const QString &sourceName);

private:
    friend class TField;
    friend class TDatasetView;
    struct TRow
    {
        qint64 Id = 0;
        qint64 Offset = 0; // of its values in FStore
    };
    struct TFilterTerm
    {
        QString Field;
        QVariant Literal; // bool, double or QString
    };

    QList<QVariant> &currentValues();
    const QList<QVariant> *currentValuesOrNull() const;
    QVariant storedValue(const TRow &row, int field) const;
    QList<QVariant> storedValues(const TRow &row) const;
    // Replaces a row's stored values.
    void storeValues(TRow &row, const QList<QVariant> &values);
    void forgetRow(const TRow &row); // before a row goes: its bytes and its unpacked copy
    void repackIfWasteful();
    void requireActive() const;
    void requireCurrent() const;
    void requireEditing() const;
    void setFieldValue(int field, const QVariant &value);
    QVariant convertForField(int field, const QVariant &value) const;
    bool rowVisible(const TRow &row) const;
    bool rowMatches(const TRow &row, const TFilterTerm &term, int options) const;
    // The same for the filter field at index `field` (-1: the table lacks it).
    bool valueMatches(const TRow &row, int field, const TFilterTerm &term, int options) const;
    // Reads a filter expression; false for an empty one (no condition). EDataError when
    // malformed.
    static bool parseFilter(const QString &expression, TFilterTerm &term);
    int rowIndexOfId(qint64 id) const;
    QString valueText(int field, const QVariant &value) const;
    void rebuildView();
    void restartView();
    int viewIndexOfId(qint64 id) const;
    void placeCursor(int viewIndex);
    void changed(TDataChange change, int row);
    void touched();

    QString FName;
    QList<TFieldDef> FFieldDefs;
    QList<TRow> FRows;  // table order
    TRowStore FStore;   // the values of every row, packed
    // Unpacked copies of the rows CurrentValues handed out, by row id; each stays the same
    // storage until its row changes, as that function promises.
    mutable std::unordered_map<qint64, QList<QVariant>> FUnpacked;
    QList<int> FView;   // indexes into FRows of the visible rows, in table order
    int FCurrent = -1;  // index into FView
    bool FEof = true;
    bool FBof = true;
    TDataSetState FState = TDataSetState::dsInactive;
    QList<QVariant> FBuffer; // edit or insert buffer
    qint64 FNextId = 1;
    bool FLogChanges = true;

    QString FFilter;
    bool FFiltered = false;
    int FFilterOptions = 0;
    bool FFilterParsed = false;
    TFilterTerm FFilterTerm;

    int FDisableCount = 0;
    bool FPendingReset = false;
    quint64 FRevision = 0;
    int FNextObserverId = 1;
    QList<QPair<int, TDataObserver>> FObservers;
};

// A read-only view of a dataset's rows through a filter of its own, with a current row of its
// own. The dataset's filter, current row and attached grids are left alone, so a picker can
// show one kind of row while the window's grid of the same table shows another. The view
// follows the dataset's rows and values as they change.
class TDatasetView
{
public:
    explicit TDatasetView(TClientDataset &dataset);
    ~TDatasetView();
    TDatasetView(const TDatasetView &) = delete;
    TDatasetView &operator=(const TDatasetView &) = delete;

    TClientDataset &Dataset() const { return FDataset; }

    // The expressions and options of TClientDataset's filter; an empty expression shows every
    // row. A malformed expression or an unknown field raises EDataError and changes nothing.
    // The current row goes to the first row of the view.
    void SetFilter(const QString &expression, int options = 0);
    const QString &Filter() const { return FFilter; }

    int RecordCount() const;
    TBookmark Bookmark(int row) const; // 0 outside the view
    int RowOf(TBookmark mark) const;   // -1 when the view does not show the row
    QVariant CellValue(int row, int field) const;
    QString CellText(int row, int field) const; // as TField::AsString

    // The view's own current row: -1 for none; the first row after a filter change.
    int RecNo() const;
    void SetRecNo(int row); // -1, or a row outside the view, leaves no current row
    TBookmark CurrentBookmark() const { return FCurrent; }

    // Told after the rows of the view changed because the dataset's rows or values did.
    std::function<void()> OnChanged;

private:
    void refresh() const; // re-reads the rows when the dataset changed since the last read
    int rowIndex(int row) const;

    TClientDataset &FDataset;
    QString FFilter;
    int FOptions = 0;
    bool FParsed = false;
    TClientDataset::TFilterTerm FTerm;
    int FObserver = 0;
    TBookmark FCurrent = 0;
    mutable quint64 FRevision = 0;
    mutable bool FStale = true;
    mutable QList<TBookmark> FMarks; // the rows shown, in table order
};
