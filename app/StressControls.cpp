/*
 * Builds the window's controls and registers each under its design name in TControls, so binding
 * code finds them by name. TRadioGroup wraps an exclusive QButtonGroup whose ids are the item
 * positions. TUpDown steps a whole number in a separate line edit, by buttons or arrow keys.
 * TOneLineValidator rewrites any input onto one line. MarkInput colours a refused control, keeps
 * its earlier palette in a property that InputMarked tests, and fills the hint label that
 * AddInputHint registered under the box's name.
 */
#include "StressControls.h"

#include "StressDesign.h"
#include "StressInputText.h"
#include "StressValidation.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QValidator::State TOneLineValidator::validate(QString &input, int &) const
{
    // The validator rewrites the text instead of rejecting it, so every input is accepted once
    // OneLineText has run on it.
    input = OneLineText(input);
    return Acceptable;
}

// ---------------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString &name, const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), FButtons(new QButtonGroup(this))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items.at(i), this);
        item->setObjectName(name + u"_Item"_s + QString::number(i));
        // The id is the item's position, so checkedId gives the item index directly, and -1 when
        // nothing is checked.
        FButtons->addButton(item, i);
        FItems << item;
        layout->addWidget(item);
    }
    FButtons->setExclusive(true);
    // idClicked follows user clicks only; setChecked does not emit it, so SetItemIndex sends no
    // Clicked.
    connect(FButtons, &QButtonGroup::idClicked, this, [this](int) { emit Clicked(); });
}

int TRadioGroup::ItemIndex() const
{
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index in range checks that item, and exclusivity unchecks the one checked before.
    if (index >= 0 && index < FItems.size()) {
        FItems.at(index)->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last item by itself.
    FButtons->setExclusive(false);
    for (QRadioButton *item : std::as_const(FItems))
        item->setChecked(false);
    FButtons->setExclusive(true);
}

int TRadioGroup::Count() const
{
    return int(FItems.size());
}

QRadioButton *TRadioGroup::Item(int index) const
{
    return FItems.value(index);
}

// ---------------------------------------------------------------------------------------

TUpDown::TUpDown(const QString &name, QLineEdit *associate, int min, int max, QWidget *parent)
    : QWidget(parent), FAssociate(associate), FMin(min), FMax(max), FUp(new QToolButton(this)),
      FDown(new QToolButton(this))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {FUp, FDown}) {
        b->setArrowType(b == FUp ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus); // the keyboard steps with the arrow keys in the box
        b->setFixedSize(18, 13);
        b->setIconSize(QSize(8, 8));
        layout->addWidget(b);
    }
    FUp->setObjectName(name + u"_Up"_s);
    FDown->setObjectName(name + u"_Down"_s);
    connect(FUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
    FAssociate->installEventFilter(this);
}

void TUpDown::Step(int delta)
{
    qint32 position = FMin;
    if (!TryReadInteger(FAssociate->text(), position))
        position = FMin;
    // The sum is taken in 64 bits before clamping. With 1..10, the text "10" stays 10 on Up, "-5"
    // with Up becomes 1, and unreadable text with Up starts from Min and gives Min + 1.
    const qint64 next = std::clamp<qint64>(qint64(position) + delta, FMin, FMax);
    FAssociate->setText(QString::number(next));
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    // Only while the arrows are enabled; otherwise the keys go on to the box unchanged.
    if (watched == FAssociate && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------

QLineEdit *CreateTextBox(TControls &controls, const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(new TOneLineValidator(box));
    // setText does not pass through the validator, so OneLineText is applied here explicitly.
    box->setText(OneLineText(text));
    controls.Edits.insert(name, box);
    return box;
}

TRadioGroup *CreateRadioGroup(TControls &controls, const TDesignControl &design, QWidget *parent)
{
    auto *group = new TRadioGroup(design.Name, design.Caption, design.Items, parent);
    // A design index outside the items leaves the group with nothing chosen.
    group->SetItemIndex(design.DesignIndex);
    if (!design.Hint.isEmpty())
        group->setToolTip(design.Hint);
    controls.Radios.insert(design.Name, group);
    return group;
}

QCheckBox *CreateCheckBox(TControls &controls, const TDesignControl &design, QWidget *parent)
{
    auto *box = new QCheckBox(design.Caption, parent);
    box->setObjectName(design.Name);
    box->setChecked(design.DesignChecked);
    if (!design.Hint.isEmpty())
        box->setToolTip(design.Hint);
    controls.Checks.insert(design.Name, box);
    return box;
}

QPushButton *CreateButton(TControls &controls, const TDesignControl &design, QWidget *parent)
{
    auto *button = new QPushButton(design.Caption, parent);
    button->setObjectName(design.Name);
    controls.Buttons.insert(design.Name, button);
    return button;
}

void SetBoxText(QLineEdit *box, const QString &text)
{
    box->setText(OneLineText(text));
}

QLabel *CreateRuntimeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("corvaneRuntimeText", true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *AddInputHint(TControls &controls, QLineEdit *box, QBoxLayout *row, QWidget *after)
{
    auto *hint = CreateRuntimeLabel(box->objectName() + u"Hint"_s, box->parentWidget());
    hint->setStyleSheet(u"color: #b71c1c;"_s);
    hint->hide();
    const int at = row->indexOf(after ? after : box);
    // The hint goes right after `after`, or after the box; if neither is in the row, it is
    // appended at the row's end.
    row->insertWidget(at < 0 ? row->count() : at + 1, hint);
    controls.Hints.insert(box->objectName(), hint);
    return hint;
}

void MarkInput(TControls &controls, QWidget *control, bool marked, const QString &hint)
{
    if (!control)
        return;
    // The palette is saved only when the mark state changes, so marking twice never saves the
    // reddish palette as the original.
    if (marked != InputMarked(control)) {
        if (marked) {
            control->setProperty("corvaneUnmarkedPalette", QVariant::fromValue(control->palette()));
            QPalette p = control->palette();
            p.setColor(QPalette::Base, QColor(0xff, 0xeb, 0xee));
            p.setColor(QPalette::Window, QColor(0xff, 0xeb, 0xee));
            p.setColor(QPalette::WindowText, QColor(0xb7, 0x1c, 0x1c));
            control->setPalette(p);
            // A line edit shows the Base colour by itself; other controls need their background
            // filled to show the Window colour.
            control->setAutoFillBackground(!qobject_cast<QLineEdit *>(control));
        } else {
            // Taking the property away is what makes InputMarked report the control as unmarked
            // again.
            control->setPalette(control->property("corvaneUnmarkedPalette").value<QPalette>());
            control->setAutoFillBackground(false);
            control->setProperty("corvaneUnmarkedPalette", QVariant());
        }
    }
    // The hint is updated on every call, even without a change of mark, so a new hint text
    // replaces the old one; an empty hint hides the label even while the control stays marked.
    if (QLabel *label = controls.Hints.value(control->objectName())) {
        label->setText(marked ? hint : QString());
        label->setVisible(marked && !hint.isEmpty());
    }
}

bool InputMarked(const QWidget *control)
{
    return control && control->property("corvaneUnmarkedPalette").isValid();
}
