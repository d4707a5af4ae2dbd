#pragma once

// The kinds of controls the main window is made of, and one register of all of them by their
// design names (Edit16, RadioGroup3, UpDown1), which are also the engine's slot names.

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QValidator>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
struct TDesignControl;

// Keeps typed, pasted or dropped text on one line: control characters become spaces.
class TOneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// A group of radio items of which one or none is chosen (item index -1).
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const QString &name, const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int ItemIndex() const;
    // -1, or any index outside the items, chooses none.
    void SetItemIndex(int index);
    int Count() const;
    QRadioButton *Item(int index) const;

signals:
    // The user chose an item (not sent for SetItemIndex).
    void Clicked();

private:
    QButtonGroup *FButtons;
    QList<QRadioButton *> FItems;
};

// Small up and down arrows beside a text box: they step the whole number in the box within
// Min..Max and leave the box a text box (what the user typed is never clamped or reformatted
// until an arrow is used). The arrow keys in the box step too.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    TUpDown(const QString &name, QLineEdit *associate, int min, int max, QWidget *parent = nullptr);

    void Step(int delta);
    QLineEdit *Associate() const { return FAssociate; }
    int Min() const { return FMin; }
    int Max() const { return FMax; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *FAssociate;
    int FMin, FMax;
    QToolButton *FUp, *FDown;
};

// Every named control of the window.
struct TControls
{
    QHash<QString, QLineEdit *> Edits;       // Edit1..Edit37, PalletLEdit, PalletBEdit
    QHash<QString, TRadioGroup *> Radios;    // RadioGroup1..RadioGroup11
    QHash<QString, QCheckBox *> Checks;      // CheckBox1..CheckBox9
    QHash<QString, QPushButton *> Buttons;   // Button1.., CalculatorButton, StandardsButton
    QHash<QString, TUpDown *> UpDowns;       // UpDown1, UpDown2
    QHash<QString, QLabel *> Labels;         // factor values Label43..Label53, named captions
    QHash<QString, QTableView *> Grids;      // DBGrid1..DBGrid3
    QHash<QString, QLabel *> Hints;          // the hint beside a text box, by the box's name

    QLineEdit *Edit(const QString &name) const { return Edits.value(name); }
    TRadioGroup *Radio(const QString &name) const { return Radios.value(name); }
    QCheckBox *Check(const QString &name) const { return Checks.value(name); }
    QPushButton *Button(const QString &name) const { return Buttons.value(name); }
};

// Controls made from their design entries and entered in the register.
QLineEdit *CreateTextBox(TControls &controls, const QString &name, const QString &text, QWidget *parent);
TRadioGroup *CreateRadioGroup(TControls &controls, const TDesignControl &design, QWidget *parent);
QCheckBox *CreateCheckBox(TControls &controls, const TDesignControl &design, QWidget *parent);
QPushButton *CreateButton(TControls &controls, const TDesignControl &design, QWidget *parent);

// A hint beside a text box (named after the box with "Hint"), hidden until the program says
// what the box needs; it goes into `row` right after `after` (the box itself when not given).
QLabel *AddInputHint(TControls &controls, QLineEdit *box, QBoxLayout *row, QWidget *after = nullptr);

// Marks a control whose input the calculation refused (a reddish field), or takes the mark
// away; `hint` (already translated) shows beside a text box that has a hint label, an empty
// hint hides it.
void MarkInput(TControls &controls, QWidget *control, bool marked, const QString &hint = QString());
bool InputMarked(const QWidget *control);

// A label whose text the program writes (a language switch leaves it to the program), which
// the user can select and copy.
QLabel *CreateRuntimeLabel(const QString &name, QWidget *parent);

// Sets a text box's text as the program does: on one line, without firing the change
// handlers' work (they test the window's Loading flag themselves).
void SetBoxText(QLineEdit *box, const QString &text);
