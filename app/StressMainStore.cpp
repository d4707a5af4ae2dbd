// The main window's saved boxes and the papers of a board composition: the buttons under the
// two grids and the paper dialog.

#include "StressMain.h"

#include "StressData.h"
#include "StressPaperDialog.h"
#include "StressStoreEdits.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableView>

using namespace Qt::StringLiterals;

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
    Edit18Change();
}

void TFStackingStrength::Button10Click()
{
    // A failure reaches the error box with its message; the inputs stay as they are.
    SaveBox(*Store, Controls.Edit(u"Edit1"_s)->text(), Controls.Edit(u"Edit2"_s)->text(),
            Controls.Edit(u"Edit3"_s)->text(), Controls.Edit(u"Edit33"_s)->text());
}

void TFStackingStrength::Button11Click()
{
    DeleteSavedBox(*Store);
}

void TFStackingStrength::SelectRaw(const QString &layerType)
{
    // The dialog has its own view of the catalogue: the composition grid, the catalogue's
    // filter and its current row stay as they are while it is open, and outside work that
    // would calculate waits for it (WhenNoModalDialog).
    TPaperDialog dialog(Store->Raw, layerType, this);
    if (dialog.exec() != QDialog::Accepted)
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
