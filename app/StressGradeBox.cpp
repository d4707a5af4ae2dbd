#include "StressGradeBox.h"

#include "StressBoards.h"
#include "StressControls.h"
#include "StressMain.h"
#include "StressNumbers.h"

#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QRadioButton>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace {

// Completes on the grade as the program reads it, so "т23" and "T 23" find "Т-231".
class TGradeCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;

    QStringList splitPath(const QString &path) const override
    {
        QString grade;
        NormalizeGrade(path, grade);
        return {grade};
    }
};

} // namespace

void InstallGradeBox(TFStackingStrength &w)
{
    QLineEdit *box = w.Controls.Edit(u"Edit16"_s);
    auto *completer = new TGradeCompleter(new QStringListModel(KnownGrades(0) + KnownGrades(1), box), box);
    completer->setObjectName(u"GradeCompleter"_s);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    box->setCompleter(completer);

    const auto update = [&w] { UpdateGradeNote(w); };
    QObject::connect(box, &QLineEdit::textChanged, box, update);
    QObject::connect(w.Controls.Check(u"CheckBox8"_s), &QCheckBox::toggled, box, update);
    for (int i = 0; i < w.Controls.Radio(u"RadioGroup6"_s)->Count(); ++i)
        QObject::connect(w.Controls.Radio(u"RadioGroup6"_s)->Item(i), &QAbstractButton::toggled, box, update);
}

void UpdateGradeNote(TFStackingStrength &w)
{
    QLineEdit *box = w.Controls.Edit(u"Edit16"_s);
    QLabel *note = w.Controls.Hints.value(u"Edit16"_s);
    if (!note || InputMarked(box))
        return; // a refused grade shows the same note with its mark
    const int boardType = w.Controls.Radio(u"RadioGroup6"_s)->ItemIndex();
    // The direct task reads the grade for its price only, where "Т23" is a name of its own.
    const bool inverse = w.Controls.Check(u"CheckBox8"_s)->isChecked();
    const QString text = inverse && !box->text().trimmed().isEmpty() ? GradeSuggestion(box->text(), boardType) : QString();
    note->setText(text);
    note->setToolTip(text.isEmpty() ? QString() : KnownGrades(boardType).join(u", "_s));
    note->setVisible(!text.isEmpty());
}
