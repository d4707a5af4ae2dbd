#pragma once

// The user's edits of the reference tables from the main window: the list of saved boxes on
// the page "Размеры ящика" and the papers of the board composition on the page "Сырьё".

#include "StressDataset.h"
#include "StressDesign.h"

#include <QList>
#include <QString>

#include <optional>

class TStressData;

// A saved box as the size inputs show it: the sizes by the number writer, the description as
// stored (empty for none).
struct TSavedBoxTexts
{
    QString Length;
    QString Width;
    QString Height;
    QString Description;
};

// The current row of the saved boxes; nullopt when there is none.
std::optional<TSavedBoxTexts> CurrentSavedBox(TClientDataset &boxes);

// Where a box went in the saved boxes: its row (0-based), and whether the list held it already.
struct TSavedBoxPlace
{
    int Row = -1;
    bool AlreadySaved = false;
};

// Appends a box to the saved boxes and saves the tables at once; the new row becomes the
// current one. A box the list holds already (the same three sizes and the same description,
// blanks around it ignored) is not added again: its row becomes the current one. The sizes
// are read by the number reader (its message for a text that is no number); a size of zero
// or below fails with "Размеры должны быть положительными.". Nothing is appended on those
// failures. A save that fails raises its message and leaves the new row in memory (saved
// again at close).
TSavedBoxPlace SaveBox(TStressData &store, const QString &length, const QString &width, const QString &height,
                       const QString &description);

// A saved box as one line of text: "400 × 300 × 250 клин 2".
QString SavedBoxText(const TSavedBoxTexts &box);

// Deletes the current saved box and saves the tables at once; false, doing nothing, when the
// list has no current row. A failed save raises and leaves the deletion in memory.
bool DeleteSavedBox(TStressData &store);

// The layer types of the paper catalogue (field TypeRaw, compared without regard to letter
// case): liner board for "КПС", fluting paper for "БДГ".
QString LinerLayerType();
QString FlutingLayerType();
// "TypeRaw = '<type>'", a quote inside the type doubled.
QString LayerTypeFilter(const QString &layerType);

// Puts the paper of a bookmark into the composition (Sel := True). The catalogue's filter and
// current row stay; a paper already in the composition stays as it is.
void AddPaper(TClientDataset &raw, TBookmark paper);
// Takes the current row of the catalogue (the composition while it is filtered so) out of the
// composition (Sel := False); it stays in the catalogue. False when there is no current row.
bool RemovePaper(TClientDataset &raw);

// The fields of a paper the composition grid lets the user enter: the strengths (RCT, SCT),
// the mass of 1 m², the layer count and their spreads.
QStringList PaperValueFields();

// Every field of the paper catalogue in field order, under its title (PaperFieldColumns;
// a field without one under its own name), the stock-keeping fields hidden at first.
QList<TDesignColumn> PaperColumns(const TClientDataset &raw);
