#include "StressWindowRoom.h"

#include "StressBanner.h"
#include "StressFooter.h"
#include "StressMain.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

const QSize StartSize(1120, 880);

// The height a widget needs at this width: by its layout where wrapped texts make it depend on
// the width, else its preferred (or least) height.
int heightAt(const QWidget *widget, int width, bool preferred = true)
{
    if (const QLayout *layout = widget->layout(); layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return preferred ? std::max(widget->sizeHint().height(), widget->minimumSizeHint().height())
                     : widget->minimumSizeHint().height();
}

} // namespace

TWindowRoom::TWindowRoom(TFStackingStrength &window) : QObject(&window), FWindow(window)
{
    // A page asks for the height its texts take at its narrowest, far more than it needs at
    // the window's width: the pages' floor is the tab row and a little room, what they need at
    // the window's width decides the banner (Fit), and the pages built from the design table
    // scroll where even that is not there.
    QTabWidget *pages = window.PageControl1;
    pages->setMinimumHeight(pages->tabBar()->sizeHint().height() + 4 * pages->fontMetrics().height());
    window.centralWidget()->installEventFilter(this);
    window.Footer->installEventFilter(this);
}

void TWindowRoom::Place(const QByteArray &geometry)
{
    if (!geometry.isEmpty() && FWindow.restoreGeometry(geometry))
        return;
    const QScreen *screen = FWindow.screen() ? FWindow.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        FWindow.resize(StartSize);
        return;
    }
    const QRect work = screen->availableGeometry();
    // Room for the window frame, which exists only once the window is shown.
    const QSize frame(16, FWindow.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 16);
    FWindow.resize(StartSize.boundedTo(work.size() - frame));
    FWindow.move(work.center() - QPoint(FWindow.width() / 2, FWindow.height() / 2 + frame.height() / 2));
    if (work.height() < StartSize.height() + frame.height())
        FWindow.setWindowState(FWindow.windowState() | Qt::WindowMaximized);
}

int TWindowRoom::PagesNeed() const
{
    const QTabWidget *pages = FWindow.PageControl1;
    const QWidget *current = pages->currentWidget();
    // The tab row and the frame around the pages.
    const int frame = current && current->height() > 0 ? pages->height() - current->height()
                                                        : pages->tabBar()->sizeHint().height() + 4;
    int need = 0;
    for (int i = 0; i < pages->count(); ++i) {
        const QWidget *page = pages->widget(i);
        const auto *area = qobject_cast<const QScrollArea *>(page);
        const QWidget *content = area && area->widget() ? area->widget() : page;
        const int width = current ? current->width() : pages->width();
        need = std::max(need, heightAt(content, width, area != nullptr));
    }
    return frame + need;
}

void TWindowRoom::Fit()
{
    if (FFitting)
        return;
    FFitting = true;
    QWidget *client = FWindow.centralWidget();
    const int footer = heightAt(FWindow.Footer, client->width());
    FWindow.TopBanner->SetRoom(client->height() - footer - PagesNeed());
    FFitting = false;
}

bool TWindowRoom::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FWindow.centralWidget() && event->type() == QEvent::Resize)
        || (watched == FWindow.Footer && event->type() == QEvent::LayoutRequest))
        Fit();
    return QObject::eventFilter(watched, event);
}
