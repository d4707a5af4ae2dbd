#include "StressVerdictView.h"

#include "StressControls.h"
#include "StressLocalization.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TVerdictView::TVerdictView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"VerdictPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);

    Line = CreateRuntimeLabel(u"VerdictLine"_s, this);
    Line->setAccessibleName(u"Вывод"_s);
    QFont bold = Line->font();
    bold.setBold(true);
    Line->setFont(bold);
    Line->setContentsMargins(8, 2, 8, 2);
    Details = CreateRuntimeLabel(u"VerdictDetails"_s, this);
    Details->setWordWrap(true);
    layout->addWidget(Line, 0, Qt::AlignLeft);
    layout->addWidget(Details);

    WarningList = CreateRuntimeLabel(u"VerdictWarnings"_s, this);
    WarningList->setAccessibleName(u"Предупреждения"_s);
    WarningList->setWordWrap(true);
    WarningList->setStyleSheet(u"color: #7a4f00;"_s);
    layout->addWidget(WarningList);
    hide();
}

void TVerdictView::ShowVerdict(const std::optional<TVerdict> &verdict, const QList<TWarning> &warnings)
{
    FVerdict = verdict;
    FWarnings = warnings;
    Retranslate();
}

void TVerdictView::Retranslate()
{
    Line->setVisible(FVerdict.has_value());
    Details->setVisible(FVerdict.has_value());
    if (FVerdict) {
        Line->setText(VerdictHeadline(*FVerdict));
        Details->setText(VerdictFigures(*FVerdict) + u'\n' + VerdictStack(*FVerdict));
        Line->setStyleSheet(FVerdict->Pass ? u"color: #1b5e20; background: #e3f2e4; border-radius: 3px;"_s
                                           : u"color: #b71c1c; background: #fbe4e2; border-radius: 3px;"_s);
    }
    QStringList lines;
    for (const TWarning &warning : std::as_const(FWarnings))
        lines << u"⚠ "_s + WarningText(warning);
    WarningList->setText(lines.join(u'\n'));
    WarningList->setVisible(!lines.isEmpty());
    setVisible(FVerdict.has_value() || !lines.isEmpty());
    emit Changed();
}
