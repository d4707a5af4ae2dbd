/*
 * TStackView holds an optional plan and an untranslated placeholder. With a plan, it hands
 * painting to PaintStack using a style taken from the widget's font and palette. Without one, it
 * paints a framed box with the placeholder translated at paint time. Retranslate builds the
 * accessible description from the same state. TStackPage wraps one view, and its ShowPlan supplies
 * the inverse-task text as the placeholder when there is no plan.
 */
#include "StressStackPage.h"

#include "StressLocalization.h"
#include "StressStackPainter.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString NoCalculation = u"Выполните расчёт: здесь появится раскладка ящиков на поддоне и штабель."_s;
const QString InverseTask = u"В обратной задаче штабель не строится: выполните прямой расчёт или серию."_s;

} // namespace

TStackView::TStackView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"StackView"_s);
    // The widget paints its own background, so Qt does not clear it before each paint event.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(u"Штабель"_s);
    // Until the first SetPlan, the view asks for a calculation.
    FPlaceholder = NoCalculation;
}

void TStackView::SetPlan(const std::optional<TStackPlan> &plan, const QString &placeholder)
{
    FPlan = plan;
    FPlaceholder = placeholder;
    // The accessible description is rebuilt together with the repaint, so screen readers and the
    // picture show the same plan.
    Retranslate();
    update();
}

void TStackView::Retranslate()
{
    if (!FPlan) {
        // Because the placeholder is stored untranslated, a language change needs only Retranslate
        // and a repaint.
        setAccessibleDescription(Translate(FPlaceholder));
        return;
    }
    QStringList text = StackFigureLines(*FPlan);
    const QString bottom = BottomBoxText(*FPlan);
    if (!bottom.isEmpty())
        text << bottom;
    // The description is one line per figure, with the bottom box's text added last when it is not
    // empty.
    setAccessibleDescription(text.join(u'\n'));
}

QSize TStackView::sizeHint() const
{
    return QSize(900, 460);
}

QSize TStackView::minimumSizeHint() const
{
    // The page keeps this much of the window from the footer: both views and the figures
    // readable on a 1366 × 768 screen.
    return QSize(480, 290);
}

void TStackView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TDrawingStyle style;
    style.Font = font();
    style.Base = palette().base().color();
    style.Text = palette().text().color();
    style.Frame = palette().mid().color();
    if (FPlan) {
        PaintStack(p, rect(), *FPlan, style);
        return;
    }
    p.fillRect(rect(), style.Base);
    p.setPen(style.Frame);
    // The -1 adjustment keeps the frame's right and bottom lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().placeholderText().color());
    p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, Translate(FPlaceholder));
}

TStackPage::TStackPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"StackPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    View = new TStackView(this);
    layout->addWidget(View, 1);
}

void TStackPage::ShowPlan(const std::optional<TStackPlan> &plan)
{
    // With a plan, the placeholder is empty and never shown; without one, the view explains that
    // the inverse task builds no stack.
    View->SetPlan(plan, plan ? QString() : InverseTask);
}

TStackPage *FindStackPage(const QWidget *window)
{
    // Returns the first TStackPage found below the window, or null if there is none.
    return window->findChild<TStackPage *>();
}
