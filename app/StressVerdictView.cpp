#include "StressVerdictView.h"

#include "StressControls.h"
#include "StressLocalization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QColor VerdictForeground(bool pass)
{
    return pass ? QColor(0x1b, 0x5e, 0x20) : QColor(0xb7, 0x1c, 0x1c);
}

QColor VerdictBackground(bool pass)
{
    return pass ? QColor(0xe3, 0xf2, 0xe4) : QColor(0xfb, 0xe4, 0xe2);
}

QString VerdictStyleSheet(bool pass)
{
    return u"color: %1; background: %2; border-radius: 3px;"_s.arg(VerdictForeground(pass).name(),
                                                                  VerdictBackground(pass).name());
}

TVerdictView::TVerdictView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"VerdictPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(2);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    StaleNote = CreateRuntimeLabel(u"StaleNote"_s, this);
    StaleNote->setContentsMargins(8, 2, 8, 2);
    StaleNote->setStyleSheet(u"color: #5d4037; background: #ffecb3; border-radius: 3px;"_s);
    StaleNote->hide();
    Line = CreateRuntimeLabel(u"VerdictLine"_s, this);
    Line->setAccessibleName(u"Вывод"_s);
    QFont bold = Line->font();
    bold.setBold(true);
    Line->setFont(bold);
    Line->setContentsMargins(8, 2, 8, 2);
    Details = CreateRuntimeLabel(u"VerdictDetails"_s, this);
    Details->setWordWrap(true);
    row->addWidget(StaleNote, 0, Qt::AlignTop);
    row->addWidget(Line, 0, Qt::AlignTop);
    row->addWidget(Details, 1);
    row->addStretch(); // the room Details leaves while it is hidden
    for (QLabel *label : {StaleNote, Line})
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addLayout(row);

    WarningList = CreateRuntimeLabel(u"VerdictWarnings"_s, this);
    WarningList->setAccessibleName(u"Предупреждения"_s);
    WarningList->setWordWrap(true);
    layout->addWidget(WarningList);
    hide();
}

QString TVerdictView::StaleText()
{
    return u"Исходные данные изменены — нажмите «Расчёт»"_s;
}

void TVerdictView::ShowVerdict(const std::optional<TVerdict> &verdict, const QList<TWarning> &warnings)
{
    FVerdict = verdict;
    FWarnings = warnings;
    Retranslate();
}

void TVerdictView::SetStale(bool stale)
{
    if (stale == FStale)
        return;
    FStale = stale;
    Retranslate();
}

void TVerdictView::Retranslate()
{
    Line->setVisible(FVerdict.has_value());
    // The figures belong to the calculation, not to the inputs now shown: the greyed headline
    // stays for orientation, the figures go until the next calculation.
    Details->setVisible(FVerdict.has_value() && !FStale);
    StaleNote->setText(Translate(StaleText()));
    StaleNote->setVisible(FStale);
    const QString grey = palette().color(QPalette::Disabled, QPalette::WindowText).name();
    if (FVerdict) {
        Line->setText(VerdictHeadline(*FVerdict));
        Details->setText(VerdictFigures(*FVerdict) + u". "_s + VerdictStack(*FVerdict));
        Line->setStyleSheet(FStale ? u"color: %1; background: #eeeeee; border-radius: 3px;"_s.arg(grey)
                                   : VerdictStyleSheet(FVerdict->Pass));
    }
    QStringList lines;
    for (const TWarning &warning : std::as_const(FWarnings))
        lines << u"⚠ "_s + WarningText(warning);
    WarningList->setText(lines.join(u'\n'));
    WarningList->setVisible(!lines.isEmpty());
    WarningList->setStyleSheet(u"color: %1;"_s.arg(FStale ? grey : u"#7a4f00"_s));
    setVisible(FVerdict.has_value() || !lines.isEmpty() || FStale);
    emit Changed();
}
