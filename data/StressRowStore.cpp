/*
 * Keeps rows packed back to back in one byte buffer. Each row is a null bitmap, one bit per field
 * with a set bit meaning null, followed by the non-null values in field order. A double or qint32
 * is stored raw, a boolean as one byte, and a string as a quint32 UTF-16 unit count followed by
 * the units. append returns the row's offset, which callers pass back with the same field
 * definitions to read it. release only counts dead bytes; wantsRepacking says when they dominate,
 * and clear empties everything.
 */
#include "StressRowStore.h"

#include "StressDataset.h"

#include <cstring>

namespace {

qsizetype bitmapBytes(qsizetype fields)
{
    // Rounds up: 9 fields need 2 bitmap bytes.
    return (fields + 7) / 8;
}

template<typename T>
T readAt(const char *at)
{
    T value;
    // memcpy because packed values have no alignment; a direct pointer read could be misaligned.
    std::memcpy(&value, at, sizeof value);
    return value;
}

template<typename T>
void appendRaw(QByteArray &bytes, const T &value)
{
    bytes.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof value));
}

// Bytes of one non-null value at `at`.
qsizetype valueLength(TFieldType type, const char *at)
{
    switch (type) {
    case TFieldType::ftFloat:
        return sizeof(double);
    case TFieldType::ftInteger:
        return sizeof(qint32);
    case TFieldType::ftBoolean:
        return 1;
    case TFieldType::ftWideString:
        break;
    }
    // A string takes 4 bytes of count plus 2 per unit: "abc" takes 4 + 6 = 10 bytes.
    return qsizetype(sizeof(quint32)) + qsizetype(readAt<quint32>(at)) * 2;
}

QVariant valueAt(TFieldType type, const char *at)
{
    switch (type) {
    case TFieldType::ftFloat:
        return readAt<double>(at);
    case TFieldType::ftInteger:
        return readAt<qint32>(at);
    case TFieldType::ftBoolean:
        return *at != 0;
    case TFieldType::ftWideString:
        break;
    }
    const quint32 units = readAt<quint32>(at);
    QString text(qsizetype(units), Qt::Uninitialized);
    std::memcpy(text.data(), at + sizeof(quint32), size_t(units) * 2);
    return text;
}

bool isNull(const char *row, int field)
{
    // Field 10 is bit 2 of byte 1.
    return (quint8(row[field / 8]) >> (field % 8) & 1) != 0;
}

} // namespace

void TRowStore::clear()
{
    FBytes = QByteArray();
    FGarbage = 0;
}

qint64 TRowStore::append(const QList<QVariant> &values, const QList<TFieldDef> &defs)
{
    const qint64 offset = FBytes.size();
    const qsizetype nulls = bitmapBytes(defs.size());
    FBytes.append(nulls, '\0');
    for (qsizetype i = 0; i < defs.size(); ++i) {
        // `values` needs at least as many entries as `defs`.
        const QVariant &v = values.at(i);
        // An invalid or nullptr variant sets the null bit and stores no bytes.
        if (!v.isValid() || v.typeId() == QMetaType::Nullptr) {
            FBytes[offset + i / 8] = char(quint8(FBytes.at(offset + i / 8)) | quint8(1u << (i % 8)));
            continue;
        }
        switch (defs.at(i).DataType) {
        case TFieldType::ftFloat:
            appendRaw(FBytes, v.toDouble());
            break;
        case TFieldType::ftInteger:
            appendRaw(FBytes, qint32(v.toInt()));
            break;
        case TFieldType::ftBoolean:
            FBytes.append(char(v.toBool() ? 1 : 0));
            break;
        case TFieldType::ftWideString: {
            const QString text = v.toString();
            appendRaw(FBytes, quint32(text.size()));
            FBytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            break;
        }
        }
    }
    return offset;
}

QVariant TRowStore::value(qint64 offset, int field, const QList<TFieldDef> &defs) const
{
    const char *row = FBytes.constData() + offset;
    if (isNull(row, field))
        return QVariant();
    const char *at = row + bitmapBytes(defs.size());
    // Value lengths vary, so reaching a field means stepping over every earlier non-null value.
    for (int i = 0; i < field; ++i)
        if (!isNull(row, i))
            at += valueLength(defs.at(i).DataType, at);
    return valueAt(defs.at(field).DataType, at);
}

QList<QVariant> TRowStore::values(qint64 offset, const QList<TFieldDef> &defs) const
{
    QList<QVariant> result(defs.size());
    const char *row = FBytes.constData() + offset;
    const char *at = row + bitmapBytes(defs.size());
    for (int i = 0; i < defs.size(); ++i) {
        if (isNull(row, i))
            continue;
        result[i] = valueAt(defs.at(i).DataType, at);
        at += valueLength(defs.at(i).DataType, at);
    }
    return result;
}

qsizetype TRowStore::rowLength(qint64 offset, const QList<TFieldDef> &defs) const
{
    const char *row = FBytes.constData() + offset;
    const char *at = row + bitmapBytes(defs.size());
    for (int i = 0; i < defs.size(); ++i)
        if (!isNull(row, i))
            at += valueLength(defs.at(i).DataType, at);
    return at - row;
}

void TRowStore::release(qint64 offset, const QList<TFieldDef> &defs)
{
    // The bytes stay in the buffer; only their count grows until a repack.
    FGarbage += rowLength(offset, defs);
}

bool TRowStore::wantsRepacking() const
{
    // Both conditions must hold: 70 KB of garbage in a 100 KB buffer asks for repacking, but in a
    // 1 MB buffer it does not.
    return FGarbage > 65536 && FGarbage > FBytes.size() / 2;
}
