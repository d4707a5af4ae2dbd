#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

struct TFieldDef;

// The rows of a dataset packed one after another into one block of bytes, each by the types
// of its fields: a null costs one bit, a number its 8 (float), 4 (integer) or 1 (boolean)
// bytes, a text its length and UTF-16 units. A table then takes about the memory its file
// takes, where one QVariant per value took four to six times as much. A row is found by the
// offset `append` returned; values come back as the QVariants they went in as (QString,
// qint32, bool, double, or an invalid QVariant for null).
class TRowStore
{
public:
    void clear();
    void reserve(qsizetype bytes) { FBytes.reserve(bytes); }

    // Packs the values of one row (one per field definition, each null or of its field's
    // type) and returns the row's offset.
    qint64 append(const QList<QVariant> &values, const QList<TFieldDef> &defs);

    QVariant value(qint64 offset, int field, const QList<TFieldDef> &defs) const;
    QList<QVariant> values(qint64 offset, const QList<TFieldDef> &defs) const;

    // The row at the offset is no longer used (replaced or deleted): its bytes stay as
    // garbage until the owner packs its rows anew into another store.
    void release(qint64 offset, const QList<TFieldDef> &defs);
    // Whether the garbage outweighs the rows in use.
    bool wantsRepacking() const;

private:
    qsizetype rowLength(qint64 offset, const QList<TFieldDef> &defs) const;

    QByteArray FBytes;
    qint64 FGarbage = 0;
};
