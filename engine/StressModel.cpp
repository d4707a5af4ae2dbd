#include "StressModel.h"

#include <QHash>

namespace {

using SlotMember = TCalcValue TStressEngine::*;

struct SlotEntry
{
    QString name;
    SlotMember member;
};

const QList<SlotEntry> &slotTable()
{
    static const QList<SlotEntry> table = {
#define CORVANE_SLOT_ENTRY(name) {QStringLiteral(#name), &TStressEngine::name},
        CORVANE_ALL_SLOTS(CORVANE_SLOT_ENTRY)
#undef CORVANE_SLOT_ENTRY
    };
    return table;
}

// Lower-case name -> member, built once.
const QHash<QString, SlotMember> &slotIndex()
{
    static const QHash<QString, SlotMember> index = [] {
        QHash<QString, SlotMember> h;
        for (const SlotEntry &e : slotTable())
            h.insert(e.name.toLower(), e.member);
        return h;
    }();
    return index;
}

} // namespace

TCalcValue *TStressEngine::Slot(QStringView name)
{
    const auto it = slotIndex().constFind(name.toString().toLower());
    return it == slotIndex().cend() ? nullptr : &(this->*it.value());
}

const TCalcValue *TStressEngine::Slot(QStringView name) const
{
    return const_cast<TStressEngine *>(this)->Slot(name);
}

const QStringList &TStressEngine::SlotNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (const SlotEntry &e : slotTable())
            l << e.name;
        return l;
    }();
    return names;
}
