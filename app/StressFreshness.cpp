/*
 * Decides whether the results on screen still match the inputs. When a calculation completes,
 * every input is captured as a list of strings. Any input signal then captures a fresh list and
 * compares it with the stored one. The constructor connects editable text boxes, radio items,
 * check boxes, the currency and GOST menu actions, and observers of the Raw and TBP_GOT tables to
 * Check; the destructor removes the two observers. show acts only when the state changes: it greys
 * the results and verdict, and swaps the status line with the note, restoring the status line it
 * replaced.
 */
#include "StressFreshness.h"

#include "StressData.h"
#include "StressFooter.h"
#include "StressLocalization.h"
#include "StressMain.h"
#include "StressModel.h"
#include "StressResultView.h"
#include "StressVerdictView.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace Qt::StringLiterals;

TResultsFreshness::TResultsFreshness(TFStackingStrength &w) : QObject(&w), FWindow(w)
{
    TControls &c = w.Controls;
    // Only editable boxes are connected, matching inputs(), which also leaves read-only boxes out
    // of the list.
    for (QLineEdit *box : std::as_const(c.Edits))
        if (!box->isReadOnly())
            connect(box, &QLineEdit::textChanged, this, &TResultsFreshness::Check);
    for (TRadioGroup *group : std::as_const(c.Radios))
        for (int i = 0; i < group->Count(); ++i)
            connect(group->Item(i), &QRadioButton::toggled, this, &TResultsFreshness::Check);
    for (QCheckBox *box : std::as_const(c.Checks))
        connect(box, &QCheckBox::toggled, this, &TResultsFreshness::Check);
    for (QAction *a : w.Menus.CurrencyItems + QList<QAction *>{w.Menus.OtherCurrency, w.Menus.GostLoad1990,
                                                              w.Menus.GostLoad2014})
        connect(a, &QAction::triggered, this, &TResultsFreshness::Check);
    // The composition and the prices are inputs too; the window checks after its own work.
    const auto changed = [this](TDataChange change, int) {
        // Only a move of the current row is ignored, because it changes no data; the int argument
        // is not used.
        if (change != TDataChange::CurrentChanged)
            Check();
    };
    // The ids are kept so the destructor can detach these lambdas, which capture this, from the
    // tables.
    FRawObserver = w.Store->Raw.AddObserver(changed);
    FPriceObserver = w.Store->TBP_GOT.AddObserver(changed);
}

TResultsFreshness::~TResultsFreshness()
{
    FWindow.Store->Raw.RemoveObserver(FRawObserver);
    FWindow.Store->TBP_GOT.RemoveObserver(FPriceObserver);
}

QStringList TResultsFreshness::inputs() const
{
    const TControls &c = FWindow.Controls;
    QStringList values;
    QStringList names = c.Edits.keys();
    // The lists are compared element by element, so each group is sorted by name to give the same
    // order on every call.
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names))
        if (!c.Edits.value(name)->isReadOnly())
            values << c.Edits.value(name)->text();
    names = c.Radios.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names))
        values << QString::number(c.Radios.value(name)->ItemIndex());
    names = c.Checks.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names))
        values << QString::number(c.Checks.value(name)->isChecked());
    values << QString::number(FWindow.GostLoadEdition) << FWindow.Engine->CurrencyName;
    // What the engine reads of the two tables: the papers of the composition and every price.
    const auto tableText = [](const TClientDataset &table, bool selectedOnly) {
        QString text;
        // Without a Sel field every row counts; with one, only selected rows do. For example, Sel
        // true, false, true gives two lines.
        const int sel = table.FieldIndex(u"Sel");
        for (int row = 0; row < table.RecordCount(); ++row) {
            if (selectedOnly && sel >= 0 && !table.CellValue(row, sel).toBool())
                continue;
            // Each cell ends with a tab and each row with a newline, so a value moved to another
            // cell changes the text.
            for (int field = 0; field < table.FieldCount(); ++field)
                text += table.CellText(row, field) + u'\t';
            text += u'\n';
        }
        return text;
    };
    values << tableText(FWindow.Store->Raw, true) << tableText(FWindow.Store->TBP_GOT, false);
    return values;
}

void TResultsFreshness::Calculated()
{
    FCalculated = inputs();
    show(false);
}

void TResultsFreshness::Check()
{
    // Nothing to compare before the first calculation, nor while one runs.
    if (FCalculated.isEmpty() || !FWindow.Controls.Button(u"Button1"_s)->isEnabled())
        return;
    // A whole-list comparison means an input changed and then changed back makes the results fresh
    // again.
    show(inputs() != FCalculated);
}

void TResultsFreshness::show(bool stale)
{
    // Without this early return, a second stale call would save the note itself as the status to
    // restore.
    if (stale == FStale)
        return;
    FStale = stale;
    FWindow.ResultList->SetStale(stale);
    FWindow.Footer->Verdict->SetStale(stale);
    const QString note = Translate(TVerdictView::StaleText());
    if (stale) {
        FStatusBefore = FWindow.Status();
        FWindow.SetStatus(note);
    } else if (FWindow.Status() == note) {
        FWindow.SetStatus(FStatusBefore);
    }
}
