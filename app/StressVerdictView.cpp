/*
 * Gives the pass and fail colours and a style sheet built from them, and a panel of three labels.
 * ShowVerdict stores the verdict and the warnings, and Retranslate writes every text from that
 * stored state, so a language change needs only Retranslate. The panel hides itself when it has
 * neither a verdict nor a warning, and it emits Changed after each rewrite so its owner can
 * account for the new height.
 */
#include "StressVerdictView.h"

#include "StressControls.h"
#include "StressLocalization.h"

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
    // Colour names are written in the form QColor::name returns, suitable for a style sheet.
    return u"color: %1; background: %2; border-radius: 3px;"_s.arg(VerdictForeground(pass).name(),
                                                                  VerdictBackground(pass).name());
}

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
    // The panel stays hidden until the first ShowVerdict gives it something to show.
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
    // Without a verdict, the previous headline and figures are not cleared, only hidden.
    Line->setVisible(FVerdict.has_value());
    Details->setVisible(FVerdict.has_value());
    if (FVerdict) {
        Line->setText(VerdictHeadline(*FVerdict));
        // The figures and the stack go into one label, separated by a line break.
        Details->setText(VerdictFigures(*FVerdict) + u'\n' + VerdictStack(*FVerdict));
        Line->setStyleSheet(VerdictStyleSheet(FVerdict->Pass));
    }
    QStringList lines;
    for (const TWarning &warning : std::as_const(FWarnings))
        lines << u"⚠ "_s + WarningText(warning);
    WarningList->setText(lines.join(u'\n'));
    WarningList->setVisible(!lines.isEmpty());
    // Example: no verdict and two warnings hide Line and Details but show the panel with two lines
    // starting "⚠ ".
    setVisible(FVerdict.has_value() || !lines.isEmpty());
    // Emitted on every call, even when nothing visible has changed.
    emit Changed();
}
