// The main window's saved boxes and the papers of a board composition: the buttons under the
// two grids and the paper dialog.

#include "StressMain.h"

#include "StressColumns.h"
#include "StressData.h"
#include "StressFooter.h"
#include "StressLocalization.h"
#include "StressPaperDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

QStringList sizeTexts(const TControls &c)
{
    return {c.Edit(u"Edit1"_s)->text().trimmed(), c.Edit(u"Edit2"_s)->text().trimmed(),
            c.Edit(u"Edit3"_s)->text().trimmed()};
}

} // namespace

void TFStackingStrength::DBGrid2CellClick()
{
    const std::optional<TSavedBoxTexts> box = CurrentSavedBox(Store->Boxhist);
    if (!box)
        return;
    {
        const QScopedValueRollback loading(Loading, true);
        SetBoxText(Controls.Edit(u"Edit1"_s), box->Length);
        SetBoxText(Controls.Edit(u"Edit2"_s), box->Width);
        SetBoxText(Controls.Edit(u"Edit3"_s), box->Height);
        SetBoxText(Controls.Edit(u"Edit33"_s), box->Description);
    }
    FSavedBoxSizes = sizeTexts(Controls);
    Edit18Change();
}

void TFStackingStrength::BoxSizesChanged()
{
    // The description of a saved box belongs to its sizes: other sizes make another box.
    if (Loading || FSavedBoxSizes.isEmpty() || sizeTexts(Controls) == FSavedBoxSizes)
        return;
    FSavedBoxSizes.clear();
    Controls.Edit(u"Edit33"_s)->clear();
}

void TFStackingStrength::Button10Click()
{
    // A failure reaches the error box with its message; the inputs stay as they are.
    const TSavedBoxPlace place = SaveBox(*Store, Controls.Edit(u"Edit1"_s)->text(), Controls.Edit(u"Edit2"_s)->text(),
                                         Controls.Edit(u"Edit3"_s)->text(), Controls.Edit(u"Edit33"_s)->text());
    FSavedBoxSizes = sizeTexts(Controls);
    const QString text = place.AlreadySaved ? u"Этот ящик уже есть в списке сохранённых (строка %1): он выбран."_s
                                            : u"Ящик сохранён в списке (строка %1)."_s;
    SetStatus(Translate(text).arg(place.Row + 1));
    Controls.Grids.value(u"DBGrid2"_s)->scrollTo(Controls.Grids.value(u"DBGrid2"_s)->currentIndex());
}

void TFStackingStrength::Button11Click()
{
    // No question first: the status line offers to take the deletion back.
    const std::optional<TSavedBoxTexts> box = CurrentSavedBox(Store->Boxhist);
    if (!box || !DeleteSavedBox(*Store))
        return;
    SetStatus(Translate(u"Ящик удалён из списка: %1."_s).arg(SavedBoxText(*box)));
    FDeletedBox = box;
    Footer->UndoButton->show();
}

void TFStackingStrength::UndoBoxDeletion()
{
    if (!FDeletedBox)
        return;
    const TSavedBoxTexts box = *std::exchange(FDeletedBox, std::nullopt);
    const TSavedBoxPlace place = SaveBox(*Store, box.Length, box.Width, box.Height, box.Description);
    SetStatus(Translate(u"Ящик возвращён в список (строка %1)."_s).arg(place.Row + 1));
}

void TFStackingStrength::SelectRaw(const QString &layerType)
{
    // The dialog has its own view of the catalogue: the composition grid, the catalogue's
    // filter and its current row stay as they are while it is open, and outside work that
    // would calculate waits for it (WhenNoModalDialog).
    TPaperDialog dialog(Store->Raw, layerType, this);
    SetColumnChoice(dialog.Grid, PaperDialogColumns);
    const int result = dialog.exec();
    PaperDialogColumns = ColumnChoice(dialog.Grid);
    if (result != QDialog::Accepted)
        return;
    if (const TBookmark paper = dialog.Chosen()) {
        AddPaper(Store->Raw, paper);
        Controls.Grids.value(u"DBGrid1"_s)->resizeColumnsToContents();
    }
}

void TFStackingStrength::Button2Click()
{
    SelectRaw(LinerLayerType());
}

void TFStackingStrength::Button4Click()
{
    SelectRaw(FlutingLayerType());
}

void TFStackingStrength::Button3Click()
{
    RemovePaper(Store->Raw);
}
