/*
 * Copies the window's numbered inputs into the engine's slots of the same names and back, and
 * works out which inputs are enabled or shown from the current check boxes and radio choices. The
 * factor page is handled as one fixed, ordered list of label names. Its texts can therefore be
 * saved, put back by position, or refilled from the engine's captions.
 */
#include "StressBinding.h"

#include "StressControls.h"
#include "StressModel.h"
#include "StressNumbers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString editName(int i) { return u"Edit"_s + QString::number(i); }
QString radioName(int i) { return u"RadioGroup"_s + QString::number(i); }
QString checkName(int i) { return u"CheckBox"_s + QString::number(i); }

} // namespace

void ControlsToSlots(const TControls &controls, TStressEngine &engine)
{
    // The counts 36, 11 and 9 must match the controls and slots that exist, because every lookup
    // expects an object under each name in the range.
    for (int i = 1; i <= 36; ++i)
        engine.Slot(editName(i))->Text = controls.Edit(editName(i))->text();
    for (int i = 1; i <= 11; ++i)
        engine.Slot(radioName(i))->ItemIndex = controls.Radio(radioName(i))->ItemIndex();
    for (int i = 1; i <= 9; ++i)
        engine.Slot(checkName(i))->Checked = controls.Check(checkName(i))->isChecked();
}

void SlotsToControls(const TStressEngine &engine, TControls &controls)
{
    for (int i = 1; i <= 36; ++i)
        SetBoxText(controls.Edit(editName(i)), engine.Slot(editName(i))->Text);
    for (int i = 1; i <= 11; ++i)
        controls.Radio(radioName(i))->SetItemIndex(engine.Slot(radioName(i))->ItemIndex);
    for (int i = 1; i <= 9; ++i)
        controls.Check(checkName(i))->setChecked(engine.Slot(checkName(i))->Checked);
}

void ApplyControlStates(TControls &controls)
{
    // Direct means CheckBox8 is cleared. CheckBox7 then chooses between Edit5 with its arrows
    // (checked) and Edit18 (cleared), and both stay disabled in the inverse case.
    const bool direct = !controls.Check(u"CheckBox8"_s)->isChecked();
    const bool fixed = controls.Check(u"CheckBox7"_s)->isChecked();
    controls.Edit(u"Edit5"_s)->setEnabled(fixed && direct);
    controls.UpDowns.value(u"UpDown1"_s)->setEnabled(fixed && direct);
    controls.Edit(u"Edit18"_s)->setEnabled(!fixed && direct);
    controls.Button(u"Button9"_s)->setEnabled(direct);
    controls.Edit(u"Edit36"_s)->setEnabled(direct);
    double required = 0;
    try {
        required = ReadNumber(controls.Edit(u"Edit36"_s)->text());
    } catch (...) {
        required = 0; // any text that is no number counts as none
    }
    // The mass boxes open when no required value is given (0 or unreadable text) or in the inverse
    // case. A nonzero required value in the direct task closes them.
    const bool mass = required == 0 || !direct;
    controls.Edit(u"Edit6"_s)->setEnabled(mass);
    controls.Edit(u"Edit24"_s)->setEnabled(mass);
    // With no item chosen, ItemIndex is -1, so RadioGroup9 stays disabled until CheckBox3 is
    // checked and the second item of RadioGroup6 is chosen.
    controls.Radio(u"RadioGroup9"_s)->setEnabled(controls.Check(u"CheckBox3"_s)->isChecked()
                                                 && controls.Radio(u"RadioGroup6"_s)->ItemIndex() == 1);
}

void ShowBoardTypeInputs(TControls &controls)
{
    const bool fiveLayer = controls.Radio(u"RadioGroup6"_s)->ItemIndex() == 1;
    controls.Edit(u"Edit14"_s)->setVisible(fiveLayer);
    controls.Labels.value(u"Label56"_s)->setVisible(fiveLayer);
    controls.Edit(u"Edit29"_s)->setVisible(fiveLayer);
    controls.Labels.value(u"Label82"_s)->setVisible(fiveLayer);
}

const QStringList &FactorLabelNames()
{
    static const QStringList names{u"Label44"_s, u"Label43"_s, u"Label45"_s, u"Label48"_s,
                                   u"Label47"_s, u"Label46"_s, u"Label52"_s, u"Label51"_s,
                                   u"Label50"_s, u"Label49"_s, u"Label53"_s};
    return names;
}

QStringList FactorTexts(const TControls &controls)
{
    QStringList texts;
    for (const QString &name : FactorLabelNames())
        texts << controls.Labels.value(name)->text();
    return texts;
}

void SetFactorTexts(TControls &controls, const QStringList &texts)
{
    // Stops at the shorter list: a saved list of 5 texts fills only the first five labels, and any
    // texts beyond the 11 names are ignored.
    for (qsizetype i = 0; i < FactorLabelNames().size() && i < texts.size(); ++i)
        controls.Labels.value(FactorLabelNames().at(i))->setText(texts.at(i));
}

void ShowFactors(const TStressEngine &engine, TControls &controls)
{
    for (const QString &name : FactorLabelNames())
        controls.Labels.value(name)->setText(engine.Slot(name)->Caption);
}
