/*
 * Keeps an in-memory table of typed fields whose rows live packed in a TRowStore, each addressed
 * by an offset and identified by an id that also serves as its bookmark. A cursor walks a view of
 * row positions, which a single "Field = literal" filter may narrow. Reads of the current row go
 * through a cache of unpacked value lists. Edits are converted to the field's type into an edit
 * buffer that Post packs back into the store. Changes to rows bump a revision counter and notify
 * registered observers, which TDatasetView uses to keep its own filtered list of bookmarks
 * current. Tables are saved and loaded as a DATAPACKET XML document, and a load replaces the table
 * only after the whole document has been read.
 */
#include "StressDataset.h"

#include "StressErrors.h"
#include "StressFiles.h"
#include "StressNumbers.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

#include <cerrno>

#include <unistd.h>

namespace {

// Null covers both an invalid QVariant (what Clear and an absent saved attribute produce) and one
// holding nullptr; every reader below treats the two alike.
bool isNullVariant(const QVariant &v)
{
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

// These are the metatypes convertForField and valueMatches treat as whole numbers. Bool is
// deliberately not among them and gets its own branch in each caller.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// Gives the fieldtype text written into each FIELD element. typeFromText reads every one of these
// back to the same type, so a saved field keeps its type across a load.
QString typeText(TFieldType type)
{
    switch (type) {
    case TFieldType::ftWideString:
        return QStringLiteral("string.uni");
    case TFieldType::ftInteger:
        return QStringLiteral("i4");
    case TFieldType::ftBoolean:
        return QStringLiteral("boolean");
    case TFieldType::ftFloat:
        return QStringLiteral("r8");
    }
    return QString();
}

// Besides the four written names, plain "string" is also read as a wide string. On unknown text it
// returns false and leaves type as it was; LoadFromStream turns that into an error.
bool typeFromText(QStringView text, TFieldType &type)
{
    if (text == u"string.uni" || text == u"string") {
        type = TFieldType::ftWideString;
    } else if (text == u"i4") {
        type = TFieldType::ftInteger;
    } else if (text == u"boolean") {
        type = TFieldType::ftBoolean;
    } else if (text == u"r8") {
        type = TFieldType::ftFloat;
    } else {
        return false;
    }
    return true;
}

// Built once on first use. Rejecting group separators makes a text such as "1,000" fail to parse
// instead of being read as a thousand.
const QLocale &cLocale()
{
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return l;
    }();
    return c;
}

// The shortest text that reads back to exactly the same double, so a save followed by a load keeps
// every float bit for bit; 0.1 is written as "0.1".
QString floatStorageText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The C-locale parse comes first. The fallbacks accept only the lower-case words inf, +inf, -inf
// and nan for the non-finite values.
bool parseStoredFloat(const QString &text, double &v)
{
    bool ok = false;
    v = cLocale().toDouble(text, &ok);
    if (ok)
        return true;
    if (text == u"inf" || text == u"+inf") {
        v = std::numeric_limits<double>::infinity();
        return true;
    }
    if (text == u"-inf") {
        v = -std::numeric_limits<double>::infinity();
        return true;
    }
    if (text == u"nan") {
        v = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return false;
}

// Trims blanks and parses base 10 into 64 bits before the range check, so " 42 " gives 42 while
// "2147483648" is rejected instead of wrapping to a negative number.
bool parseInt32(const QString &text, qint32 &v)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return false;
    v = qint32(n);
    return true;
}

// Field names become XML attribute names in every saved ROW, so they must be usable as such; the
// loop below settles common ASCII names without running the pattern.
bool validFieldName(const QString &name)
{
    // Names of ASCII letters, digits and "_", "-", "." need no pattern (the seeds' are such).
    const auto plain = [](char16_t c, bool first) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'
               || (!first && ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-'));
    };
    // An empty name is not plain, and it also fails the pattern, which needs at least one
    // character.
    bool allPlain = !name.isEmpty();
    for (qsizetype i = 0; i < name.size() && allPlain; ++i)
        allPlain = plain(name.at(i).unicode(), i == 0);
    if (allPlain)
        return name != u"xmlns";
    // The first character must be a letter of any script or an underscore; later ones may also be
    // digits, dots or hyphens. A name with a non-ASCII letter reaches this check.
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_.\\-]*$"));
    // A row attribute named "xmlns" is read back as a namespace declaration: its values
    // would be lost between a save and the next load.
    return re.match(name).hasMatch() && name != u"xmlns";
}

// Used only to wrap names and values in double quotes inside error messages.
QString quoted(const QString &s)
{
    return u'"' + s + u'"';
}

// Position of the first character an XML 1.0 file cannot hold (C0 controls other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates); -1 when there is none.
qsizetype unsavableCharAt(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        // A well-formed surrogate pair skips both halves, so any surrogate that reaches the next
        // check is unpaired: a high one at the very end, or a low one without a high one before
        // it.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return i;
    }
    return -1;
}

} // namespace

// =======================================================================================
// TField

const QString &TField::FieldName() const
{
    // A TField holds only its dataset and index and reads the definition through them on every
    // call, so it carries no copy of the name, type or size.
    return FDataset->FFieldDefs.at(FIndex).Name;
}

TFieldType TField::DataType() const
{
    return FDataset->FFieldDefs.at(FIndex).DataType;
}

// Meaningful only for wide strings, where it caps the text length; AddFieldDef stores 0 for every
// other type.
int TField::Size() const
{
    return FDataset->FFieldDefs.at(FIndex).Size;
}

bool TField::IsNull() const
{
    return isNullVariant(Value());
}

// Yields an invalid QVariant, which every As accessor reads as null, when the dataset has no
// current row and is not editing.
QVariant TField::Value() const
{
    // Through the unpacked copy of the row: walks read the same rows again and again.
    const QList<QVariant> *values = FDataset->currentValuesOrNull();
    return values ? values->at(FIndex) : QVariant();
}

// Floats go through NumberText and booleans become "True" or "False", the same texts valueText
// gives grids and convertForField gives when a number or boolean is stored into a string field.
QString TField::AsString() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return QString();
    switch (DataType()) {
    case TFieldType::ftFloat:
        return NumberText(v.toDouble());
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftInteger:
        return QString::number(v.toInt());
    case TFieldType::ftWideString:
        break;
    }
    return v.toString();
}

// A null reads as 0. A string is parsed by ReadNumber, whose EConvertError passes through to the
// caller.
double TField::AsFloat() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return 0;
    switch (DataType()) {
    case TFieldType::ftFloat:
        return v.toDouble();
    case TFieldType::ftInteger:
        return v.toInt();
    case TFieldType::ftBoolean:
        return v.toBool() ? 1 : 0;
    case TFieldType::ftWideString:
        break;
    }
    return ReadNumber(v.toString());
}

// A null reads as 0. Floats are rounded; strings must parse as a 32-bit integer or an
// EConvertError is thrown.
qint32 TField::AsInteger() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return 0;
    switch (DataType()) {
    case TFieldType::ftInteger:
        return v.toInt();
    case TFieldType::ftBoolean:
        return v.toBool() ? 1 : 0;
    case TFieldType::ftFloat: {
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(v.toDouble()); // halves to even
        // The comparison is written negated so that NaN, for which both tests are false, is
        // rejected along with out-of-range values.
        if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
            throw EConvertError(QStringLiteral("Значение поля %1 не помещается в целое число: %2")
                                    .arg(FieldName(), NumberText(v.toDouble())));
        return qint32(r);
    }
    case TFieldType::ftWideString:
        break;
    }
    qint32 n = 0;
    if (!parseInt32(v.toString(), n))
        throw EConvertError(QStringLiteral("Значение поля %1 не является целым числом: %2")
                                .arg(FieldName(), quoted(v.toString())));
    return n;
}

// Only the text "true" in any case, after trimming, is true; "1", "yes" or any other string reads
// as false rather than failing.
bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (isNullVariant(v))
        return false;
    switch (DataType()) {
    case TFieldType::ftBoolean:
        return v.toBool();
    case TFieldType::ftInteger:
        return v.toInt() != 0;
    case TFieldType::ftFloat:
        return v.toDouble() != 0;
    case TFieldType::ftWideString:
        break;
    }
    return v.toString().trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
}

// Every setter ends here. setFieldValue throws unless the dataset is in Edit or Append state, and
// it converts the value to the field's type before storing it.
void TField::SetValue(const QVariant &value)
{
    FDataset->setFieldValue(FIndex, value);
}

void TField::SetAsString(const QString &value)
{
    SetValue(value);
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

void TField::SetAsInteger(qint32 value)
{
    SetValue(value);
}

void TField::SetAsBoolean(bool value)
{
    SetValue(value);
}

// Stores an invalid QVariant, which is saved as an absent attribute and matches no filter.
void TField::Clear()
{
    SetValue(QVariant());
}

// =======================================================================================
// TClientDataset: structure

TClientDataset::TClientDataset(const QString &name) : FName(name) {}

TClientDataset::~TClientDataset() = default;

// Field definitions can change only while the table is closed, because stored rows are packed
// against the current list.
void TClientDataset::ClearFieldDefs()
{
    if (Active())
        throw EDataError(QStringLiteral("Таблица %1 открыта: её поля нельзя менять").arg(FName));
    FFieldDefs.clear();
}

// Checks run in a fixed order: state, name syntax, field count, duplicate name, size. A failure
// leaves the definitions unchanged.
void TClientDataset::AddFieldDef(const QString &name, TFieldType type, int size)
{
    if (Active())
        throw EDataError(QStringLiteral("Таблица %1 открыта: её поля нельзя менять").arg(FName));
    if (!validFieldName(name))
        throw EDataError(QStringLiteral("Недопустимое имя поля %1 в таблице %2").arg(quoted(name), FName));
    if (FFieldDefs.size() >= MaxFieldCount)
        throw EDataError(QStringLiteral("В таблице %1 больше %2 полей").arg(FName).arg(MaxFieldCount));
    for (const TFieldDef &d : std::as_const(FFieldDefs))
        if (d.Name.size() == name.size() && d.Name.compare(name, Qt::CaseInsensitive) == 0) // folding keeps the length
            throw EDataError(QStringLiteral("Поле %1 уже есть в таблице %2").arg(name, FName));
    // Zero is accepted and means unlimited: convertForField truncates only when the size is
    // positive.
    if (size < 0)
        throw EDataError(QStringLiteral("Недопустимый размер поля %1: %2").arg(name).arg(size));
    // The size is kept only for wide strings; every other type stores 0.
    FFieldDefs.append({name, type, type == TFieldType::ftWideString ? size : 0});
}

// Opens an empty table over the current definitions. It does not require the table to be closed,
// so calling it on an open table discards all of its rows.
void TClientDataset::CreateDataSet()
{
    FRows.clear();
    FStore.clear();
    FUnpacked.clear();
    FBuffer.clear();
    FState = TDataSetState::dsBrowse;
    FFiltered = false; // a new table starts unfiltered (the expression stays)
    // FFiltered was cleared just above, so this cannot throw over a filter that names a field no
    // longer defined.
    rebuildView();
    FCurrent = FView.isEmpty() ? -1 : 0;
    FBof = true;
    FEof = FView.isEmpty();
    touched();
    changed(TDataChange::Reset, -1);
}

// Keeps the definitions and the filter settings. FNextId is not reset, so bookmarks taken before
// never match rows added afterwards.
void TClientDataset::EmptyDataSet()
{
    requireActive();
    FRows.clear();
    FStore.clear();
    FUnpacked.clear();
    FBuffer.clear();
    FState = TDataSetState::dsBrowse;
    rebuildView();
    FCurrent = -1;
    FBof = FEof = true;
    touched();
    changed(TDataChange::Reset, -1);
}

// Drops rows and the view but keeps field definitions and filter settings, so CreateDataSet or a
// load can reopen with them.
void TClientDataset::Close()
{
    FRows.clear();
    FStore.clear();
    FUnpacked.clear();
    FView.clear();
    FBuffer.clear();
    FCurrent = -1;
    FBof = FEof = true;
    FState = TDataSetState::dsInactive;
    touched();
    changed(TDataChange::Reset, -1);
}

int TClientDataset::FieldIndex(QStringView name) const
{
    // Callers mostly spell the name as defined: try that cheap comparison first.
    for (int i = 0; i < FFieldDefs.size(); ++i)
        if (FFieldDefs.at(i).Name == name)
            return i;
    // Second pass is case-insensitive, so "name" finds a field defined as "Name". AddFieldDef
    // refuses names that differ only in case, so at most one field can match here.
    for (int i = 0; i < FFieldDefs.size(); ++i)
        if (FFieldDefs.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Throws for an unknown name; FindField below returns a default TField instead, for callers that
// test whether a field exists.
TField TClientDataset::FieldByName(QStringView name)
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw EDataError(QStringLiteral("В таблице %1 нет поля %2").arg(FName, name.toString()));
    return TField(this, i);
}

TField TClientDataset::FindField(QStringView name)
{
    const int i = FieldIndex(name);
    return i < 0 ? TField() : TField(this, i);
}

// Position is zero-based and must be below the number of defined fields.
TField TClientDataset::Fields(int index)
{
    if (index < 0 || index >= FFieldDefs.size())
        throw EDataError(QStringLiteral("В таблице %1 нет поля с номером %2").arg(FName).arg(index));
    return TField(this, index);
}

// Null when there is no current row. During Edit or Append it points at the edit buffer rather
// than the stored row.
const QList<QVariant> *TClientDataset::CurrentValues() const
{
    return currentValuesOrNull();
}

// The common case (the value held in its field's own type) is read in place; anything else
// takes the field handle's conversion, which reads the same current row.
std::optional<double> TClientDataset::ValueAsFloat(const QList<QVariant> &values, int field) const
{
    const QVariant &v = values.at(field);
    const int type = v.typeId();
    if (type == QMetaType::Double && FFieldDefs.at(field).DataType == TFieldType::ftFloat)
        return *static_cast<const double *>(v.constData());
    // A null gives nullopt here, whereas AsFloat would give 0, so callers can tell a null from a
    // zero.
    if (type == QMetaType::UnknownType || type == QMetaType::Nullptr)
        return std::nullopt;
    // The const_cast only lets a TField handle be made; AsFloat only reads the row.
    return TField(const_cast<TClientDataset *>(this), field).AsFloat();
}

// The fast path covers a bool stored in a boolean field; a null falls through to AsBoolean and
// reads as false.
bool TClientDataset::ValueAsBoolean(const QList<QVariant> &values, int field) const
{
    const QVariant &v = values.at(field);
    if (v.typeId() == QMetaType::Bool && FFieldDefs.at(field).DataType == TFieldType::ftBoolean)
        return *static_cast<const bool *>(v.constData());
    return TField(const_cast<TClientDataset *>(this), field).AsBoolean();
}

QString TClientDataset::ValueAsString(const QList<QVariant> &values, int field) const
{
    if (const QString *text = ValueText(values, field))
        return *text;
    return TField(const_cast<TClientDataset *>(this), field).AsString();
}

// Returns a pointer into the given list, which stays usable only while that list is neither
// changed nor destroyed. It is null for any field that is not a wide string holding a QString,
// nulls included.
const QString *TClientDataset::ValueText(const QList<QVariant> &values, int field) const
{
    const QVariant &v = values.at(field);
    if (v.typeId() == QMetaType::QString && FFieldDefs.at(field).DataType == TFieldType::ftWideString)
        return static_cast<const QString *>(v.constData());
    return nullptr;
}

// =======================================================================================
// Rows and the current row

int TClientDataset::RecordCount() const
{
    // Counts visible rows only; with a filter on, this can be smaller than the number of stored
    // rows.
    return int(FView.size());
}

// CheckBrowseMode posts any pending edit or insert before the cursor moves, and so may throw a
// conversion error.
void TClientDataset::First()
{
    requireActive();
    CheckBrowseMode();
    placeCursor(FView.isEmpty() ? -1 : 0);
    FBof = true;
    FEof = FView.isEmpty();
}

void TClientDataset::Last()
{
    requireActive();
    CheckBrowseMode();
    // On an empty view this places the cursor at -1.
    placeCursor(int(FView.size()) - 1);
    FEof = true;
    FBof = FView.isEmpty();
}

// At the last row the cursor stays put and only FEof is set, so a loop of Next until Eof ends
// after visiting every row once.
void TClientDataset::Next()
{
    requireActive();
    CheckBrowseMode();
    if (FCurrent + 1 < FView.size()) {
        placeCursor(FCurrent + 1);
        FBof = false;
        FEof = false;
    } else {
        FEof = true;
    }
}

void TClientDataset::Prior()
{
    requireActive();
    CheckBrowseMode();
    if (FCurrent > 0) {
        placeCursor(FCurrent - 1);
        FBof = false;
        FEof = false;
    } else {
        FBof = true;
    }
}

// While an insert is pending, neither end is reported. An empty view always reports both ends.
bool TClientDataset::Eof() const
{
    if (FState == TDataSetState::dsInsert)
        return false;
    return FEof || FView.isEmpty();
}

bool TClientDataset::Bof() const
{
    if (FState == TDataSetState::dsInsert)
        return false;
    return FBof || FView.isEmpty();
}

// A zero-based position in the view, not in the stored rows; -1 means there is no current row.
int TClientDataset::RecNo() const
{
    return FCurrent;
}

// The row is a view position, and an out-of-range one throws before the cursor moves.
void TClientDataset::SetRecNo(int row)
{
    requireActive();
    CheckBrowseMode();
    if (row < 0 || row >= FView.size())
        throw EDataError(QStringLiteral("В таблице %1 нет строки %2").arg(FName).arg(row));
    placeCursor(row);
    FBof = FEof = false;
}

// =======================================================================================
// Editing

void TClientDataset::Append()
{
    // The new row is only a buffer of nulls, one per field, until Post adds it. The cursor stays
    // where it was meanwhile.
    requireActive();
    CheckBrowseMode();
    FBuffer = QList<QVariant>(FFieldDefs.size());
    FState = TDataSetState::dsInsert;
}

void TClientDataset::Edit()
{
    requireActive();
    // A second Edit, or an Edit during an insert, keeps the existing buffer and its changes.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    requireCurrent();
    // The buffer is an unpacked copy, so changes stay out of the stored row until Post.
    FBuffer = storedValues(FRows.at(FView.at(FCurrent)));
    FState = TDataSetState::dsEdit;
}

// Posting outside Edit or Append does nothing.
void TClientDataset::Post()
{
    if (FState == TDataSetState::dsInsert) {
        TRow row;
        // Ids only grow and are never reused, which is what lets a bookmark to a deleted row stay
        // invalid.
        row.Id = FNextId++;
        row.Offset = FStore.append(FBuffer, FFieldDefs);
        FRows.append(row);
        FBuffer.clear();
        FState = TDataSetState::dsBrowse;
        // The new row stands last in table order, so the view only grows at its end: no
        // rebuild, and loading a table row by row stays linear. The cursor goes to the new
        // row, or to the last visible one when the filter hides it.
        if (rowVisible(FRows.last()))
            FView.append(int(FRows.size()) - 1);
        // With every row hidden by the filter, the view is empty and the cursor becomes -1.
        FCurrent = int(FView.size()) - 1;
        FBof = FEof = false;
        touched();
        changed(TDataChange::Reset, -1);
    } else if (FState == TDataSetState::dsEdit) {
        // Packs a new copy at a new offset and releases the old one, which may trigger a repack of
        // the whole store.
        storeValues(FRows[FView.at(FCurrent)], FBuffer);
        FBuffer.clear();
        FState = TDataSetState::dsBrowse;
        touched();
        // While the row still passes the filter, only that row is reported. Otherwise the cursor
        // keeps its view position clamped to the shrunken view: with five visible rows and the
        // last one hidden by the edit, the cursor moves from 4 to 3.
        if (rowVisible(FRows.at(FView.at(FCurrent)))) {
            changed(TDataChange::RowChanged, FCurrent);
        } else {
            const int old = FCurrent;
            rebuildView();
            FCurrent = FView.isEmpty() ? -1 : qMin(old, int(FView.size()) - 1);
            FBof = FEof = false;
            changed(TDataChange::Reset, -1);
        }
    }
}

// Cancelling an insert notifies nobody, since the new row was never part of the view.
void TClientDataset::Cancel()
{
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
        const bool wasEdit = FState == TDataSetState::dsEdit;
        FBuffer.clear();
        FState = TDataSetState::dsBrowse;
        if (wasEdit)
            changed(TDataChange::RowChanged, FCurrent); // the buffer shown by a grid is gone
    }
}

void TClientDataset::Delete()
{
    requireActive();
    // During an insert, Delete only discards the unposted row.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the deletion.
    Cancel();
    requireCurrent();
    const int old = FCurrent;
    // The row's packed values and cached copy are released while its entry is still in FRows.
    forgetRow(FRows.at(FView.at(FCurrent)));
    FRows.removeAt(FView.at(FCurrent));
    // Repacking happens before rebuildView, because it rewrites the offsets of the rows that
    // remain.
    repackIfWasteful();
    rebuildView();
    // The row after the deleted one takes its place; deleting the last of three visible rows
    // leaves the cursor at 1.
    FCurrent = FView.isEmpty() ? -1 : qMin(old, int(FView.size()) - 1);
    FBof = FEof = false;
    touched();
    changed(TDataChange::Reset, -1);
}

// Any pending edit or insert is posted, not cancelled, before the caller goes on.
void TClientDataset::CheckBrowseMode()
{
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
}

// =======================================================================================
// Bookmarks

TBookmark TClientDataset::GetBookmark() const
{
    // Zero stands for no row, both while inserting and when there is no current row; BookmarkValid
    // and GotoBookmark always refuse it.
    if (FState == TDataSetState::dsInsert || FCurrent < 0)
        return 0;
    return FRows.at(FView.at(FCurrent)).Id;
}

// Only rows in the current view count, so a row hidden by the filter gives false even though
// BookmarkValue can still read it.
bool TClientDataset::BookmarkValid(TBookmark mark) const
{
    return mark != 0 && viewIndexOfId(mark) >= 0;
}

void TClientDataset::GotoBookmark(TBookmark mark)
{
    requireActive();
    CheckBrowseMode();
    const int at = viewIndexOfId(mark);
    if (mark == 0 || at < 0)
        throw EDataError(QStringLiteral("Закладка таблицы %1 недействительна").arg(FName));
    placeCursor(at);
    FBof = FEof = false;
}

// Bookmarks are plain row ids, so there is nothing to release.
void TClientDataset::FreeBookmark(TBookmark mark)
{
    Q_UNUSED(mark);
}

// =======================================================================================
// Filter

bool TClientDataset::parseFilter(const QString &expression, TFilterTerm &term)
{
    // Static, so TDatasetView shares it. It returns false for a blank expression, meaning no
    // condition, and throws for any malformed one.
    term = TFilterTerm();
    if (expression.trimmed().isEmpty())
        return false;
    // "Field = literal": blanks around both, the literal up to the end. An expression of
    // printable ASCII, as the program's own are, is split by hand (the same split as the
    // pattern's); any other takes the pattern.
    QString field, literal;
    bool matched = false;
    bool printable = true;
    // A single character outside 0x20..0x7E sends the whole expression down the pattern path.
    for (const QChar c : expression)
        printable = printable && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (printable) {
        const qsizetype size = expression.size();
        qsizetype i = 0;
        while (i < size && expression.at(i) == u' ')
            ++i;
        const qsizetype fieldStart = i;
        while (i < size && expression.at(i) != u' ' && expression.at(i) != u'=')
            ++i;
        const qsizetype fieldEnd = i;
        while (i < size && expression.at(i) == u' ')
            ++i;
        // A field name is needed before the "=", and blanks may stand between them; "Name" without
        // an "=" does not match.
        if (fieldEnd > fieldStart && i < size && expression.at(i) == u'=') {
            ++i;
            while (i < size && expression.at(i) == u' ')
                ++i;
            // Trailing blanks are trimmed from the literal, just as the pattern's lazy group does.
            qsizetype end = size;
            while (end > i && expression.at(end - 1) == u' ')
                --end;
            matched = true;
            field = expression.mid(fieldStart, fieldEnd - fieldStart);
            literal = expression.mid(i, end - i);
        }
    } else {
        static const QRegularExpression re(QStringLiteral("^\\s*([^\\s=]+)\\s*=\\s*(.*?)\\s*$"));
        const QRegularExpressionMatch m = re.match(expression);
        matched = m.hasMatch();
        if (matched) {
            field = m.captured(1);
            literal = m.captured(2);
        }
    }
    // An empty literal, as in "Name =", is malformed.
    if (!matched || literal.isEmpty())
        throw EDataError(QStringLiteral("Неверное условие фильтра: ") + expression);
    term.Field = field;
    // A quoted literal is text, and a doubled quote inside stands for one: 'O''Brien' gives
    // O'Brien.
    if (literal.startsWith(u'\'')) {
        if (literal.size() < 2 || !literal.endsWith(u'\''))
            throw EDataError(QStringLiteral("Неверное условие фильтра: ") + expression);
        QString inner = literal.mid(1, literal.size() - 2);
        // Doubled quotes are first swapped for a placeholder, so a single quote that remains is
        // unpaired and the expression is refused, as in 'a'b'.
        if (inner.replace(QStringLiteral("''"), QStringLiteral("\x01")).contains(u'\''))
            throw EDataError(QStringLiteral("Неверное условие фильтра: ") + expression);
        term.Literal = inner.replace(u'\x01', u'\'');
    } else if (literal.compare(u"true", Qt::CaseInsensitive) == 0) {
        term.Literal = true;
    } else if (literal.compare(u"false", Qt::CaseInsensitive) == 0) {
        term.Literal = false;
    } else {
        try {
            term.Literal = ReadNumber(literal);
        } catch (const EConvertError &) {
            throw EDataError(QStringLiteral("Неверное условие фильтра: ") + expression);
        }
    }
    return true;
}

void TClientDataset::SetFilter(const QString &expression)
{
    TFilterTerm term;
    // Parsing happens before anything changes, so a malformed expression throws with the old
    // filter still in force.
    const bool parsed = parseFilter(expression, term);
    // A pending edit is posted before the view can change under it.
    CheckBrowseMode();
    const QString oldFilter = FFilter;
    const TFilterTerm oldTerm = FFilterTerm;
    const bool oldParsed = FFilterParsed;
    FFilter = expression;
    FFilterTerm = term;
    FFilterParsed = parsed;
    // With the filter off or the table closed, the new expression is only stored and takes effect
    // later.
    if (FFiltered && Active()) {
        try {
            rebuildView();
        } catch (...) {
            FFilter = oldFilter;
            FFilterTerm = oldTerm;
            FFilterParsed = oldParsed;
            rebuildView();
            throw;
        }
        restartView();
    }
}

// While closed, only the flag is recorded; rebuildView at open time does not apply it, since
// CreateDataSet and a load clear it.
void TClientDataset::SetFiltered(bool on)
{
    if (on == FFiltered)
        return;
    CheckBrowseMode();
    FFiltered = on;
    if (!Active())
        return;
    try {
        rebuildView();
    } catch (...) {
        // Turning the filter on fails when its field is missing; the flag is reverted and the
        // unfiltered view restored.
        FFiltered = !on;
        rebuildView();
        throw;
    }
    restartView();
}

// Options matter only with the filter on; today foCaseInsensitive affects only string fields.
void TClientDataset::SetFilterOptions(int options)
{
    if (options == FFilterOptions)
        return;
    CheckBrowseMode();
    FFilterOptions = options;
    if (FFiltered && Active()) {
        rebuildView();
        restartView();
    }
}

// After the filter changed: stand on the first visible row and tell the observers.
void TClientDataset::restartView()
{
    // Places the cursor on the first row regardless of where it stood before the filter changed.
    placeCursor(FView.isEmpty() ? -1 : 0);
    FBof = true;
    FEof = FView.isEmpty();
    changed(TDataChange::Reset, -1);
}

bool TClientDataset::rowVisible(const TRow &row) const
{
    // A blank expression leaves FFilterParsed false, so every row shows even with the filter on.
    if (!FFiltered || !FFilterParsed)
        return true;
    return rowMatches(row, FFilterTerm, FFilterOptions);
}

bool TClientDataset::rowMatches(const TRow &row, const TFilterTerm &term, int options) const
{
    return valueMatches(row, FieldIndex(term.Field), term, options);
}

// A missing field or a null value never matches, so a filtered view hides every row whose field is
// null.
bool TClientDataset::valueMatches(const TRow &row, int field, const TFilterTerm &term, int options) const
{
    if (field < 0)
        return false;
    const QVariant v = storedValue(row, field);
    if (isNullVariant(v))
        return false;
    const QVariant &lit = term.Literal;
    switch (FFieldDefs.at(field).DataType) {
    case TFieldType::ftBoolean:
        if (lit.typeId() == QMetaType::Bool && v.typeId() == QMetaType::Bool) // as stored: compared in place
            return *static_cast<const bool *>(v.constData()) == *static_cast<const bool *>(lit.constData());
        // The slower paths cover a boolean field whose variant holds another type and a numeric
        // literal, where any nonzero number counts as true.
        if (lit.typeId() == QMetaType::Bool)
            return v.toBool() == lit.toBool();
        if (lit.typeId() == QMetaType::Double)
            return v.toBool() == (lit.toDouble() != 0);
        // A quoted literal is compared as lower-case text, so 'TRUE' matches a true value and
        // 'yes' matches nothing.
        return (v.toBool() ? u"true" : u"false") == lit.toString().toLower();
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
        // Integer fields compare as doubles with exact equality: Qty = 5 matches 5, and Qty = 5.5
        // matches nothing in an integer field.
        if (lit.typeId() == QMetaType::Double)
            return v.toDouble() == lit.toDouble();
        if (lit.typeId() == QMetaType::Bool)
            return (v.toDouble() != 0) == lit.toBool();
        // A quoted literal is read as a number, so Qty = '5' matches 5; text that is not a number
        // matches nothing.
        try {
            return v.toDouble() == ReadNumber(lit.toString());
        } catch (const EConvertError &) {
            return false;
        }
    case TFieldType::ftWideString:
        break;
    }
    // A string field compares with the literal's text as AsString would show it, so true becomes
    // "True" and a number goes through NumberText.
    QString text;
    if (lit.typeId() == QMetaType::Bool)
        text = lit.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else if (lit.typeId() == QMetaType::Double)
        text = NumberText(lit.toDouble());
    else
        text = lit.toString();
    const Qt::CaseSensitivity cs =
        (options & foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return v.toString().compare(text, cs) == 0;
}

// Recomputes the view and the cursor from the rows and the filter but tells no observers; callers
// send the notification.
void TClientDataset::rebuildView()
{
    // Throws only when the filter is in force on an open table and names no defined field; nothing
    // is changed before the throw.
    if (FFiltered && FFilterParsed && FieldIndex(FFilterTerm.Field) < 0 && Active())
        throw EDataError(QStringLiteral("Неверное условие фильтра таблицы %1: нет поля %2")
                             .arg(FName, FFilterTerm.Field));
    // The current row's id is noted first so the cursor can follow that row to its new position in
    // the rebuilt view.
    const qint64 currentId =
        (FCurrent >= 0 && FCurrent < FView.size() && FView.at(FCurrent) < FRows.size())
            ? FRows.at(FView.at(FCurrent)).Id
            : 0;
    FView.clear();
    FView.reserve(FRows.size());
    const bool filtering = FFiltered && FFilterParsed;
    const int field = filtering ? FieldIndex(FFilterTerm.Field) : -1; // looked up once for all rows
    for (int i = 0; i < FRows.size(); ++i)
        if (!filtering || valueMatches(FRows.at(i), field, FFilterTerm, FFilterOptions))
            FView.append(i);
    FCurrent = currentId ? viewIndexOfId(currentId) : -1;
    // When the old row is gone or hidden, the cursor falls to the first visible row, or stays -1
    // on an empty view.
    if (FCurrent < 0 && !FView.isEmpty())
        FCurrent = 0;
}

// A linear search over the view; -1 when the id is not visible.
int TClientDataset::viewIndexOfId(qint64 id) const
{
    for (int i = 0; i < FView.size(); ++i)
        if (FRows.at(FView.at(i)).Id == id)
            return i;
    return -1;
}

// =======================================================================================
// Attached grids

void TClientDataset::DisableControls()
{
    // Calls nest: controls come back only after the same number of EnableControls calls.
    ++FDisableCount;
}

void TClientDataset::EnableControls()
{
    // Surplus calls are ignored, so the counter never goes negative.
    if (FDisableCount == 0)
        return;
    // However many changes happened while disabled, observers get a single Reset when the last
    // disable is lifted.
    if (--FDisableCount == 0 && FPendingReset) {
        FPendingReset = false;
        changed(TDataChange::Reset, -1);
    }
}

// Ids only grow, so removing one observer never invalidates another's id.
int TClientDataset::AddObserver(TDataObserver observer)
{
    const int id = FNextObserverId++;
    FObservers.append({id, std::move(observer)});
    return id;
}

// An unknown id is ignored.
void TClientDataset::RemoveObserver(int id)
{
    for (int i = 0; i < FObservers.size(); ++i)
        if (FObservers.at(i).first == id) {
            FObservers.removeAt(i);
            return;
        }
}

// Notifies only when the index differs. A rebuild that moves a different row under the same index
// sends nothing here, which is why rebuilding callers send a Reset.
void TClientDataset::placeCursor(int viewIndex)
{
    const bool moved = viewIndex != FCurrent;
    FCurrent = viewIndex;
    if (moved)
        changed(TDataChange::CurrentChanged, FCurrent);
}

void TClientDataset::touched()
{
    // TDatasetView compares this counter with its own copy to decide whether its bookmark list is
    // out of date.
    ++FRevision;
}

void TClientDataset::changed(TDataChange change, int row)
{
    // While controls are disabled, every kind of change, even a cursor move, is collapsed into one
    // pending Reset.
    if (FDisableCount > 0) {
        FPendingReset = true;
        return;
    }
    if (FObservers.isEmpty())
        return;
    const auto observers = FObservers; // an observer may remove itself
    for (const auto &o : observers)
        o.second(change, row);
}

// =======================================================================================
// Values

const QList<QVariant> *TClientDataset::currentValuesOrNull() const
{
    // During Edit or Append, fields read back the buffer, so a value set before Post is visible at
    // once.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return &FBuffer;
    if (FCurrent < 0 || FCurrent >= FView.size())
        return nullptr;
    const TRow &row = FRows.at(FView.at(FCurrent));
    auto found = FUnpacked.find(row.Id);
    if (found == FUnpacked.end()) {
        // A walk over a few rows finds them again walk after walk; one over a large table
        // keeps no more than a few thousand unpacked at a time.
        if (FUnpacked.size() >= 4096)
            FUnpacked.clear();
        found = FUnpacked.emplace(row.Id, storedValues(row)).first;
    }
    return &found->second;
}

QVariant TClientDataset::storedValue(const TRow &row, int field) const
{
    // Decodes a single field from the store without unpacking the whole row.
    return FStore.value(row.Offset, field, FFieldDefs);
}

QList<QVariant> TClientDataset::storedValues(const TRow &row) const
{
    return FStore.values(row.Offset, FFieldDefs);
}

// The row gets a new offset; the old bytes are released, and the cached copy is dropped with them.
void TClientDataset::storeValues(TRow &row, const QList<QVariant> &values)
{
    forgetRow(row);
    row.Offset = FStore.append(values, FFieldDefs);
    // A repack may rewrite the offset of every row, this one included.
    repackIfWasteful();
}

void TClientDataset::forgetRow(const TRow &row)
{
    FStore.release(row.Offset, FFieldDefs);
    // Dropping the cached copy keeps the next read from returning values from before the change.
    FUnpacked.erase(row.Id);
}

// Copies every live row, in table order, into a fresh store and rewrites each offset. The cache is
// keyed by id, so it stays correct.
void TClientDataset::repackIfWasteful()
{
    if (!FStore.wantsRepacking())
        return;
    TRowStore fresh;
    for (TRow &row : FRows)
        row.Offset = fresh.append(storedValues(row), FFieldDefs);
    FStore = std::move(fresh);
}

QList<QVariant> &TClientDataset::currentValues()
{
    // Only setFieldValue writes through this, after requireEditing has confirmed a buffer exists.
    return FBuffer;
}

void TClientDataset::requireActive() const
{
    if (!Active())
        throw EDataError(QStringLiteral("Таблица %1 не открыта").arg(FName));
}

void TClientDataset::requireCurrent() const
{
    requireActive();
    if (FCurrent < 0 || FCurrent >= FView.size())
        throw EDataError(QStringLiteral("Таблица %1 пуста: нет текущей строки").arg(FName));
}

void TClientDataset::requireEditing() const
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw EDataError(
            QStringLiteral("Таблица %1 не в режиме правки: сначала Edit или Append").arg(FName));
}

void TClientDataset::setFieldValue(int field, const QVariant &value)
{
    requireEditing();
    // Conversion happens before the assignment, so a value that fails to convert leaves the buffer
    // as it was.
    currentValues()[field] = convertForField(field, value);
}

// Returns the value in the field's stored type, a QString, qint32, bool or double, or a null for a
// null input; anything that cannot be converted throws EDataError.
QVariant TClientDataset::convertForField(int field, const QVariant &value) const
{
    if (isNullVariant(value))
        return QVariant();
    const TFieldDef &def = FFieldDefs.at(field);
    const int t = value.typeId();
    // Builds the error and lets each branch throw it; doubles are shown through NumberText so the
    // message matches what a grid shows.
    auto fail = [&](const QString &what) -> EDataError {
        const QString text = t == QMetaType::Double ? NumberText(value.toDouble()) : value.toString();
        return EDataError(QStringLiteral("Поле %1 таблицы %2: значение %3 %4")
                              .arg(def.Name, FName, quoted(text), what));
    };
    switch (def.DataType) {
    case TFieldType::ftWideString: {
        QString s;
        if (isFloatType(t))
            s = NumberText(value.toDouble());
        else if (t == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.canConvert<QString>())
            s = value.toString();
        else
            throw fail(QStringLiteral("не является текстом"));
        // Text longer than the field's width is cut silently: with width 3, "abcd" is stored as
        // "abc". A width of 0 means no limit.
        if (def.Size > 0 && s.size() > def.Size)
            s.truncate(def.Size);
        return s;
    }
    case TFieldType::ftInteger: {
        if (t == QMetaType::Bool)
            return qint32(value.toBool() ? 1 : 0);
        if (isIntegerType(t)) {
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            // For an unsigned 64-bit value the range is checked on the unsigned value itself.
            if (t == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint32>::max()))
                ok = false;
            if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                throw fail(QStringLiteral("не помещается в 32-битное целое"));
            return qint32(n);
        }
        if (isFloatType(t)) {
            const double d = value.toDouble();
            // A double must be whole and in range: 3.0 is stored as 3, while 3.5 fails. NaN fails
            // too, because NaN never equals its own truncation.
            if (d != std::trunc(d) || d < std::numeric_limits<qint32>::min()
                || d > std::numeric_limits<qint32>::max())
                throw fail(QStringLiteral("не является 32-битным целым"));
            return qint32(d);
        }
        // Any other type goes through its text, so " 7 " is stored as 7 and "7.0" fails.
        qint32 n = 0;
        if (!parseInt32(value.toString(), n))
            throw fail(QStringLiteral("не является 32-битным целым"));
        return n;
    }
    case TFieldType::ftBoolean: {
        if (t == QMetaType::Bool)
            return value.toBool();
        // Any nonzero number is true. Strings below accept only true or false, so the text "1"
        // fails while the number 1 succeeds.
        if (isIntegerType(t) || isFloatType(t))
            return value.toDouble() != 0;
        const QString s = value.toString().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        throw fail(QStringLiteral("не является логическим"));
    }
    case TFieldType::ftFloat: {
        if (isFloatType(t) || isIntegerType(t))
            return value.toDouble();
        // Unlike integer fields, float fields refuse booleans.
        if (t == QMetaType::Bool)
            throw fail(QStringLiteral("не является числом"));
        try {
            return ReadNumber(value.toString());
        } catch (const EConvertError &) {
            throw fail(QStringLiteral("не является числом"));
        }
    }
    }
    return QVariant();
}

// =======================================================================================
// Table-model access

QVariant TClientDataset::CellValue(int row, int field) const
{
    if (row < 0 || row >= FView.size() || field < 0 || field >= FFieldDefs.size())
        return QVariant();
    // The row being edited shows its buffer. A pending insert does not appear, since the new row
    // is not yet in the view.
    if (row == FCurrent && FState == TDataSetState::dsEdit)
        return FBuffer.at(field);
    return storedValue(FRows.at(FView.at(row)), field);
}

bool TClientDataset::CellIsNull(int row, int field) const
{
    return isNullVariant(CellValue(row, field));
}

QString TClientDataset::CellText(int row, int field) const
{
    return valueText(field, CellValue(row, field));
}

// Moves the cursor to the row, edits, then posts. A failed conversion cancels the edit, so the row
// is unchanged but the cursor has moved.
void TClientDataset::SetCellValue(int row, int field, const QVariant &value)
{
    if (field < 0 || field >= FFieldDefs.size())
        throw EDataError(QStringLiteral("В таблице %1 нет поля с номером %2").arg(FName).arg(field));
    SetRecNo(row);
    Edit();
    try {
        setFieldValue(field, value);
    } catch (...) {
        Cancel();
        throw;
    }
    Post();
}

// =======================================================================================
// Rows by bookmark

int TClientDataset::rowIndexOfId(qint64 id) const
{
    for (int i = 0; i < FRows.size(); ++i)
        if (FRows.at(i).Id == id)
            return i;
    return -1;
}

// Formats exactly as TField::AsString does, but for any given value rather than the current row.
QString TClientDataset::valueText(int field, const QVariant &v) const
{
    if (isNullVariant(v))
        return QString();
    switch (FFieldDefs.at(field).DataType) {
    case TFieldType::ftFloat:
        return NumberText(v.toDouble());
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftInteger:
        return QString::number(v.toInt());
    case TFieldType::ftWideString:
        break;
    }
    return v.toString();
}

// Lists every stored row in table order, whatever the filter.
QList<TBookmark> TClientDataset::AllBookmarks() const
{
    QList<TBookmark> marks;
    marks.reserve(FRows.size());
    for (const TRow &row : FRows)
        marks.append(row.Id);
    return marks;
}

// Reads the packed row directly, so it ignores any unposted edit and works for rows the filter
// hides.
QVariant TClientDataset::BookmarkValue(TBookmark mark, int field) const
{
    const int at = mark ? rowIndexOfId(mark) : -1;
    if (at < 0)
        throw EDataError(QStringLiteral("Закладка таблицы %1 недействительна").arg(FName));
    if (field < 0 || field >= FFieldDefs.size())
        throw EDataError(QStringLiteral("В таблице %1 нет поля с номером %2").arg(FName).arg(field));
    return storedValue(FRows.at(at), field);
}

void TClientDataset::SetBookmarkValue(TBookmark mark, int field, const QVariant &value)
{
    requireActive();
    CheckBrowseMode();
    const int at = mark ? rowIndexOfId(mark) : -1;
    if (at < 0)
        throw EDataError(QStringLiteral("Закладка таблицы %1 недействительна").arg(FName));
    if (field < 0 || field >= FFieldDefs.size())
        throw EDataError(QStringLiteral("В таблице %1 нет поля с номером %2").arg(FName).arg(field));
    // The current row goes through Edit and Post, so the cursor logic there applies when the
    // change hides it.
    if (mark == GetBookmark()) {
        // The current row: as an edit of it, which also places the cursor if it leaves the view.
        Edit();
        try {
            setFieldValue(field, value);
        } catch (...) {
            Cancel();
            throw;
        }
        Post();
        return;
    }
    // The value is converted before anything is touched, so a failure leaves the table unchanged.
    const QVariant converted = convertForField(field, value);
    const bool hadCurrent = FCurrent >= 0;
    QList<QVariant> values = storedValues(FRows.at(at));
    values[field] = converted;
    storeValues(FRows[at], values);
    touched();
    // The change may hide or reveal this row, so the view is rebuilt.
    rebuildView(); // the current row keeps its place by its id
    // A table that had no current row may gain one from the rebuild; the end flags are then set to
    // match the view.
    if (!hadCurrent)
        FBof = FEof = FView.isEmpty();
    changed(TDataChange::Reset, -1);
}

// =======================================================================================
// A view with a filter of its own

TDatasetView::TDatasetView(TClientDataset &dataset) : FDataset(dataset)
{
    // Cursor moves are ignored, and so is any other change when the dataset's revision still
    // equals the one this view last read.
    FObserver = FDataset.AddObserver([this](TDataChange change, int) {
        if (change == TDataChange::CurrentChanged || (!FStale && FDataset.Revision() == FRevision))
            return;
        refresh();
        // When the view's current row is no longer in its list, it falls back to the first row, or
        // to 0 for none.
        if (FCurrent && RowOf(FCurrent) < 0)
            FCurrent = RecordCount() > 0 ? Bookmark(0) : 0;
        if (OnChanged)
            OnChanged();
    });
}

TDatasetView::~TDatasetView()
{
    // Removing the observer matters because its lambda captures this.
    FDataset.RemoveObserver(FObserver);
}

void TDatasetView::SetFilter(const QString &expression, int options)
{
    TClientDataset::TFilterTerm term;
    // Unlike the dataset's filter, this one is checked against the fields at once and takes effect
    // immediately; a blank expression shows every row.
    const bool parsed = TClientDataset::parseFilter(expression, term);
    if (parsed && FDataset.FieldIndex(term.Field) < 0)
        throw EDataError(QStringLiteral("Неверное условие фильтра таблицы %1: нет поля %2")
                             .arg(FDataset.Name(), term.Field));
    FFilter = expression;
    FOptions = options;
    FParsed = parsed;
    FTerm = term;
    // Forcing a refresh is needed because the dataset's revision does not change when only this
    // filter does.
    FStale = true;
    // RecordCount refreshes the list with the new filter before the cursor is placed on its first
    // row.
    FCurrent = RecordCount() > 0 ? Bookmark(0) : 0;
}

// Const because reads trigger it. The list it builds holds the ids of matching rows in table
// order, and it is rebuilt only when stale or when the dataset's revision has moved on.
void TDatasetView::refresh() const
{
    if (!FStale && FRevision == FDataset.Revision())
        return;
    FMarks.clear();
    const int field = FParsed ? FDataset.FieldIndex(FTerm.Field) : -1;
    for (const TClientDataset::TRow &row : FDataset.FRows)
        if (!FParsed || FDataset.valueMatches(row, field, FTerm, FOptions))
            FMarks.append(row.Id);
    FRevision = FDataset.Revision();
    FStale = false;
}

int TDatasetView::RecordCount() const
{
    refresh();
    return int(FMarks.size());
}

TBookmark TDatasetView::Bookmark(int row) const
{
    refresh();
    return row >= 0 && row < FMarks.size() ? FMarks.at(row) : 0;
}

int TDatasetView::RowOf(TBookmark mark) const
{
    refresh();
    // Zero, meaning no row, gives -1 without searching.
    return mark ? int(FMarks.indexOf(mark)) : -1;
}

// Maps a row of this view to a position in the dataset's rows through its bookmark; each call is a
// linear search.
int TDatasetView::rowIndex(int row) const
{
    const TBookmark mark = Bookmark(row);
    return mark ? FDataset.rowIndexOfId(mark) : -1;
}

// Reads stored values, so an unposted edit in the dataset is not shown here.
QVariant TDatasetView::CellValue(int row, int field) const
{
    const int at = rowIndex(row);
    if (at < 0 || field < 0 || field >= FDataset.FieldCount())
        return QVariant();
    return FDataset.storedValue(FDataset.FRows.at(at), field);
}

QString TDatasetView::CellText(int row, int field) const
{
    const int at = rowIndex(row);
    if (at < 0 || field < 0 || field >= FDataset.FieldCount())
        return QString();
    return FDataset.valueText(field, FDataset.storedValue(FDataset.FRows.at(at), field));
}

int TDatasetView::RecNo() const
{
    // -1 when the view has no current row or that row has left the list.
    return RowOf(FCurrent);
}

void TDatasetView::SetRecNo(int row)
{
    // An out-of-range row gives bookmark 0, so the view ends up with no current row.
    FCurrent = Bookmark(row);
}

// =======================================================================================
// Persistence

void TClientDataset::SaveToStream(QIODevice &device)
{
    requireActive();
    // A pending edit or insert is posted first, so it is part of what is saved.
    CheckBrowseMode();
    QXmlStreamWriter w(&device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const TFieldDef &d : std::as_const(FFieldDefs)) {
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), d.Name);
        w.writeAttribute(QStringLiteral("fieldtype"), typeText(d.DataType));
        // Only string fields carry a width; LoadFromStream ignores WIDTH on other types.
        if (d.DataType == TFieldType::ftWideString)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(d.Size));
    }
    w.writeEndElement(); // FIELDS
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    // Writes all stored rows in table order, not the filtered view, so a filter never drops rows
    // from the file.
    for (const TRow &row : std::as_const(FRows)) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        const QList<QVariant> values = storedValues(row);
        for (int i = 0; i < FFieldDefs.size(); ++i) {
            const QVariant &v = values.at(i);
            if (isNullVariant(v))
                continue; // a null is an absent attribute
            QString text;
            switch (FFieldDefs.at(i).DataType) {
            case TFieldType::ftWideString:
                text = v.toString();
                // A character XML cannot hold aborts the save instead of producing a file that
                // would not load. The row number is the one-based position in table order, and the
                // code point is shown as four hex digits or more, such as 0001.
                if (const qsizetype at = unsavableCharAt(text); at >= 0)
                    throw EDataError(
                        QStringLiteral("Таблица %1, строка %2, поле %3: символ U+%4 нельзя сохранить в файл")
                            .arg(FName)
                            .arg(&row - FRows.constData() + 1)
                            .arg(FFieldDefs.at(i).Name)
                            .arg(QString::number(int(text.at(at).unicode()), 16).toUpper().rightJustified(4, u'0')));
                break;
            case TFieldType::ftInteger:
                text = QString::number(v.toInt());
                break;
            case TFieldType::ftBoolean:
                // Booleans are written in upper case; LoadFromStream accepts them in any case.
                text = v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                break;
            case TFieldType::ftFloat:
                text = floatStorageText(v.toDouble());
                break;
            }
            // The attribute is named after the field, which is why validFieldName requires names
            // usable as XML attributes.
            w.writeAttribute(FFieldDefs.at(i).Name, text);
        }
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    // The writer's error carries no reason of its own, so the device's error text is reported.
    if (w.hasError())
        throw EDataError(QStringLiteral("Не удалось записать таблицу %1: %2")
                             .arg(FName, device.errorString()));
}

void TClientDataset::LoadFromStream(QIODevice &device, const QString &sourceName)
{
    // Everything is read into locals and the table is replaced only at the end, so any error
    // leaves the current table, open or not, exactly as it was.
    QXmlStreamReader r(&device);
    QList<TFieldDef> defs;
    QHash<QString, int> defIndex; // case-folded name -> position: one lookup per attribute
    QList<TRow> rows;
    TRowStore store;
    // Packed values take about the bytes of the file that holds them.
    if (const qint64 size = device.size(); size > 0)
        store.reserve(qsizetype(size));

    auto fail = [&](const QString &problem) -> EDataError {
        return EDataError(QStringLiteral("Ошибка чтения файла %1 (строка %2): %3")
                              .arg(sourceName)
                              .arg(r.lineNumber())
                              .arg(problem));
    };
    // Lookups fold case, so row attributes and field definitions match whatever their case.
    auto fieldOf = [&](QStringView name) { return defIndex.value(name.toString().toCaseFolded(), -1); };

    // The document must start with a DATAPACKET root element; anything else is refused.
    if (!r.readNextStartElement())
        throw fail(r.hasError() ? r.errorString() : QStringLiteral("файл пуст"));
    if (r.name() != u"DATAPACKET")
        throw fail(QStringLiteral("это не таблица (корневой элемент %1)").arg(r.name().toString()));
    bool haveFields = false;
    while (r.readNextStartElement()) {
        if (r.name() == u"METADATA") {
            while (r.readNextStartElement()) {
                // Elements other than FIELDS inside METADATA, and other than FIELD inside FIELDS,
                // are skipped, so extra metadata does not stop a load.
                if (r.name() != u"FIELDS") {
                    r.skipCurrentElement();
                    continue;
                }
                haveFields = true;
                while (r.readNextStartElement()) {
                    if (r.name() != u"FIELD") {
                        r.skipCurrentElement();
                        continue;
                    }
                    const QXmlStreamAttributes a = r.attributes();
                    TFieldDef d;
                    d.Name = a.value(QStringLiteral("attrname")).toString();
                    if (d.Name.isEmpty() || !validFieldName(d.Name))
                        throw fail(QStringLiteral("недопустимое имя поля %1").arg(quoted(d.Name)));
                    // Names that differ only in case count as duplicates, the same rule
                    // AddFieldDef applies.
                    if (fieldOf(d.Name) >= 0)
                        throw fail(QStringLiteral("поле %1 описано дважды").arg(d.Name));
                    if (defs.size() >= MaxFieldCount)
                        throw fail(QStringLiteral("больше %1 полей: столько нет ни в одной таблице программы")
                                       .arg(MaxFieldCount));
                    if (!typeFromText(a.value(QStringLiteral("fieldtype")), d.DataType))
                        throw fail(QStringLiteral("неизвестный тип %1 поля %2")
                                       .arg(quoted(a.value(QStringLiteral("fieldtype")).toString()), d.Name));
                    if (d.DataType == TFieldType::ftWideString && a.hasAttribute(QStringLiteral("WIDTH"))) {
                        bool ok = false;
                        d.Size = a.value(QStringLiteral("WIDTH")).toInt(&ok);
                        // A negative or non-numeric width is refused; a width of 0 means
                        // unlimited, as in AddFieldDef.
                        if (!ok || d.Size < 0)
                            throw fail(QStringLiteral("неверная ширина поля %1").arg(d.Name));
                    }
                    defIndex.insert(d.Name.toCaseFolded(), int(defs.size()));
                    defs.append(d);
                    // Moves past the FIELD element's end, so the next readNextStartElement finds
                    // its sibling.
                    r.skipCurrentElement();
                }
            }
        } else if (r.name() == u"ROWDATA") {
            // Rows are decoded against the field list, so ROWDATA must follow METADATA.
            if (!haveFields)
                throw fail(QStringLiteral("строки идут раньше описания полей"));
            // Rows name their fields in the same order, as a save writes them: the field an
            // attribute had at its place in the row before is tried first.
            QList<int> fieldAtPlace;
            QList<QVariant> values;
            while (r.readNextStartElement()) {
                if (r.name() != u"ROW") {
                    r.skipCurrentElement();
                    continue;
                }
                // Every row starts all null, so an attribute missing from a row leaves its field
                // null.
                values.fill(QVariant(), defs.size());
                const QXmlStreamAttributes attributes = r.attributes();
                for (qsizetype place = 0; place < attributes.size(); ++place) {
                    const QXmlStreamAttribute &a = attributes.at(place);
                    if (fieldAtPlace.size() <= place)
                        fieldAtPlace.append(-1);
                    int &f = fieldAtPlace[place];
                    // With rows written as a="1" b="2", the cache becomes [0, 1] after the first
                    // row, and later rows need only a name comparison. A name spelled in a
                    // different case from its field misses this check and is looked up on every
                    // row.
                    if (f < 0 || defs.at(f).Name != a.name())
                        f = fieldOf(a.name());
                    if (f < 0)
                        continue; // an attribute that names no field is ignored
                    const QString text = a.value().toString();
                    const TFieldDef &d = defs.at(f);
                    switch (d.DataType) {
                    case TFieldType::ftWideString:
                        values[f] = text;
                        break;
                    case TFieldType::ftInteger: {
                        qint32 n = 0;
                        if (!parseInt32(text, n))
                            throw fail(QStringLiteral("поле %1: %2 не является 32-битным целым")
                                           .arg(d.Name, quoted(text)));
                        values[f] = n;
                        break;
                    }
                    case TFieldType::ftBoolean:
                        // Unlike convertForField, the text is not trimmed, so " true" is refused
                        // here.
                        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
                            values[f] = true;
                        else if (text.compare(u"false", Qt::CaseInsensitive) == 0)
                            values[f] = false;
                        else
                            throw fail(QStringLiteral("поле %1: %2 не является логическим")
                                           .arg(d.Name, quoted(text)));
                        break;
                    case TFieldType::ftFloat: {
                        double v = 0;
                        if (!parseStoredFloat(text, v))
                            throw fail(QStringLiteral("поле %1: %2 не является числом")
                                           .arg(d.Name, quoted(text)));
                        values[f] = v;
                        break;
                    }
                    }
                }
                // Id 0 is a placeholder; real ids are handed out only once the whole document has
                // been read.
                rows.append(TRow{0, store.append(values, defs)});
                r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
    // readNextStartElement also returns false on a parse error, so the error is checked after the
    // loops.
    if (r.hasError())
        throw fail(r.errorString());
    if (!haveFields)
        throw fail(QStringLiteral("нет описания полей"));

    // Everything read: replace the table.
    FState = TDataSetState::dsInactive;
    // The definitions are replaced even when the table was open. The filter expression is kept but
    // switched off.
    FFieldDefs = defs;
    for (TRow &row : rows)
        row.Id = FNextId++;
    FRows = rows;
    FStore = std::move(store);
    FUnpacked.clear();
    FBuffer.clear();
    FState = TDataSetState::dsBrowse;
    FFiltered = false;
    // With the cursor at -1, rebuildView finds no old row to follow and lands on the first row.
    FCurrent = -1;
    rebuildView();
    FCurrent = FView.isEmpty() ? -1 : 0;
    FBof = true;
    FEof = FView.isEmpty();
    touched();
    changed(TDataChange::Reset, -1);
}

void TClientDataset::SaveToFile(const QString &fileName)
{
    requireActive();
    CheckBrowseMode();
    // The target is checked before any work, and SaveToStream posts a pending edit, both before
    // the file is opened.
    RequireRegularTarget(fileName);
    // The whole packet is built in memory first, so that a write error carries the system's
    // own reason ("No space left on device") rather than a buffered device's guess.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    QFile file(fileName);
    // Unbuffered, so the descriptor below is written directly with nothing held back in QFile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EDataError(QStringLiteral("Не удалось создать файл %1: %2").arg(fileName, file.errorString()));
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    // Loops because write may take only part of the data, and retries a call interrupted by a
    // signal.
    while (left > 0) {
        const ssize_t n = ::write(file.handle(), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EDataError(QStringLiteral("Не удалось записать файл %1: %2").arg(fileName, SystemErrorText(errno)));
        data += n;
        left -= n;
    }
    // A save succeeds only once the data has been flushed to the disk.
    if (::fsync(file.handle()) != 0)
        throw EDataError(QStringLiteral("Не удалось записать файл %1 на диск: %2").arg(fileName, SystemErrorText(errno)));
    file.close();
}

void TClientDataset::LoadFromFile(const QString &fileName)
{
    QFile file;
    OpenRegularFile(file, fileName); // never waits on a FIFO named like a table
    LoadFromStream(file, fileName);
}
