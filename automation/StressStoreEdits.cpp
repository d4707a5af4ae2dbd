#include "StressStoreEdits.h"

#include "StressData.h"
#include "StressErrors.h"
#include "StressNumbers.h"

using namespace Qt::StringLiterals;

std::optional<TSavedBoxTexts> CurrentSavedBox(TClientDataset &boxes)
{
    if (!boxes.Active() || boxes.RecNo() < 0)
        return std::nullopt;
    TSavedBoxTexts box;
    box.Length = NumberText(boxes.FieldByName(u"L").AsFloat());
    box.Width = NumberText(boxes.FieldByName(u"B").AsFloat());
    box.Height = NumberText(boxes.FieldByName(u"H").AsFloat());
    box.Description = boxes.FieldByName(u"C").AsString();
    return box;
}

void SaveBox(TStressData &store, const QString &length, const QString &width, const QString &height,
             const QString &description)
{
    const double l = ReadNumber(length);
    const double b = ReadNumber(width);
    const double h = ReadNumber(height);
    if (l <= 0 || b <= 0 || h <= 0)
        throw EInvalidArgument(u"Размеры должны быть положительными."_s);
    TClientDataset &boxes = store.Boxhist;
    boxes.Append();
    try {
        boxes.FieldByName(u"L").SetAsFloat(l);
        boxes.FieldByName(u"B").SetAsFloat(b);
        boxes.FieldByName(u"H").SetAsFloat(h);
        boxes.FieldByName(u"C").SetAsString(description);
    } catch (...) {
        boxes.Cancel();
        throw;
    }
    boxes.Post();
    store.Save();
}

bool DeleteSavedBox(TStressData &store)
{
    TClientDataset &boxes = store.Boxhist;
    if (!boxes.Active() || boxes.RecNo() < 0)
        return false;
    boxes.Delete();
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
    quoted.replace(u"'"_s, u"''"_s);
    return u"TypeRaw = '"_s + quoted + u'\'';
}

void AddPaper(TClientDataset &raw, TBookmark paper)
{
    raw.SetBookmarkValue(paper, raw.FieldByName(u"Sel").Index(), true);
}

bool RemovePaper(TClientDataset &raw)
{
    if (!raw.Active() || raw.RecNo() < 0)
        return false;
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
    static const QList<TDesignColumn> titled{
        {u"Producer"_s, u"Сырье"_s},
        {u"WgtUnit"_s, u"Вес, г/м2"_s},
        {u"WUvar"_s, u"СКО веса"_s},
        {u"RCT"_s, u"RCT (сопр.торц. сж. по кольцу), Н"_s},
        {u"RCTvar"_s, u"СКО RCT"_s},
        {u"KGof"_s, u"К-во слоев"_s},
    };
    QList<TDesignColumn> columns;
    for (const TFieldDef &def : raw.FieldDefs()) {
        TDesignColumn column{def.Name, def.Name};
        for (const TDesignColumn &t : titled)
            if (t.Field.compare(def.Name, Qt::CaseInsensitive) == 0)
                column.Title = t.Title;
        columns << column;
    }
    return columns;
}
