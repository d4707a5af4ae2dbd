// The window on a laptop screen of 1366 × 768 (the test runs on an offscreen screen of that
// size): maximised, every page shows every control of its own whole and apart from the
// others, in every language, and the results list shows every row; the banner stays slim on a
// large screen; size, place and grid columns come back after a restart.

#include "WindowFixture.h"

#include "StressBanner.h"
#include "StressColumns.h"
#include "StressFooter.h"
#include "StressIniFile.h"
#include "StressLocalization.h"
#include "StressSeries.h"
#include "StressVerdictView.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

class WindowRoom : public WindowFixture
{
protected:
    void TearDown() override
    {
        WindowFixture::TearDown();
        SetLanguage(u"ru"_s);
    }

    TFStackingStrength &OpenMaximized()
    {
        TFStackingStrength &w = Open();
        w.showMaximized();
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.width() >= 1300 && w.height() >= 700; }, 5000));
        return w;
    }

    static void Settle(QWidget *w)
    {
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p->layout())
                p->layout()->activate();
        QTest::qWait(20);
    }
};

// The controls a user sees and clicks: widgets without visible children of their own, and
// item views and scroll areas taken whole.
void leaves(QWidget *parent, QList<QWidget *> &out)
{
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const bool whole = qobject_cast<QAbstractScrollArea *>(child) || qobject_cast<TUpDown *>(child);
        QList<QWidget *> inner;
        if (!whole)
            leaves(child, inner);
        if (inner.isEmpty() && !qobject_cast<QGroupBox *>(child) && child->layout() == nullptr)
            out << child;
        else if (inner.isEmpty() && whole)
            out << child;
        else
            out << inner;
    }
}

QString nameOf(const QWidget *w)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u" \""_s + text.left(30)
           + u'"';
}

// Every control of `page` inside `room` (in the page's coordinates) and none over another.
QStringList misplaced(QWidget *page, const QRect &room)
{
    QList<QWidget *> controls;
    leaves(page, controls);
    QStringList faults;
    if (controls.isEmpty())
        faults << u"no controls found"_s;
    QList<QRect> rects;
    for (QWidget *c : std::as_const(controls)) {
        const QRect r(c->mapTo(page, QPoint(0, 0)), c->size());
        rects << r;
        if (!room.contains(r))
            faults << nameOf(c) + u" outside "_s + QString::number(r.x()) + u',' + QString::number(r.y()) + u' '
                          + QString::number(r.width()) + u'x' + QString::number(r.height());
    }
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (rects.at(i).intersects(rects.at(j)))
                faults << nameOf(controls.at(i)) + u" over "_s + nameOf(controls.at(j));
    return faults;
}

TEST_F(WindowRoom, MaximisedOnALaptopEveryPageAndEveryResultRowFitsInEveryLanguage)
{
    TFStackingStrength &w = OpenMaximized();
    ASSERT_EQ(w.screen()->geometry().size(), QSize(1366, 768));
    // A calculation with warnings and a series: the verdict takes its widest form.
    SetText(u"Edit12"_s, u"730"_s);
    SetText(u"Edit32"_s, u"200"_s);
    Button(u"Button9"_s)->click();
    ASSERT_EQ(w.ResultList->rowCount(), 11) << Messages.join(u'|').toStdString();
    ASSERT_FALSE(w.Footer->Verdict->Warnings().isEmpty());
    // Maximised on the bare screen, and as high as a maximised window is on a desktop with a
    // title bar and a panel.
    for (const QString &code : LanguageCodes())
      for (const bool desktop : {false, true}) {
        SCOPED_TRACE(code.toStdString() + (desktop ? " 1366x690" : " maximised"));
        if (desktop) {
            w.showNormal();
            w.setGeometry(0, 40, 1366, 690);
            EXPECT_TRUE(QTest::qWaitFor([&w] { return w.height() == 690; }, 2000));
        } else {
            w.showMaximized();
            EXPECT_TRUE(QTest::qWaitFor([&w] { return w.height() > 700; }, 2000));
        }
        w.Menus.LanguageItems.at(LanguageCodes().indexOf(code))->trigger();
        for (int i = 0; i < w.PageControl1->count(); ++i) {
            w.PageControl1->setCurrentIndex(i);
            QWidget *page = w.PageControl1->widget(i);
            Settle(page);
            SCOPED_TRACE(w.PageControl1->tabText(i).toStdString());
            // A page that would scroll hides part of itself.
            auto *area = qobject_cast<QScrollArea *>(page);
            const QRect room = area ? area->viewport()->geometry() : page->rect();
            const QStringList faults = misplaced(page, room);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            if (area) {
                EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            }
        }
        // The footer: its controls apart and within the window; every result row shown.
        const QStringList footer = misplaced(w.Footer, w.Footer->rect());
        EXPECT_TRUE(footer.isEmpty()) << footer.join(u'\n').toStdString();
        EXPECT_TRUE(w.rect().contains(QRect(w.Footer->mapTo(&w, QPoint(0, 0)), w.Footer->size())));
        EXPECT_FALSE(w.ResultList->verticalScrollBar()->isVisible());
        for (int r = 0; r < w.ResultList->rowCount(); ++r)
            for (int c = 0; c < w.ResultList->columnCount(); ++c)
                EXPECT_TRUE(w.ResultList->viewport()->rect().contains(
                    w.ResultList->visualRect(w.ResultList->model()->index(r, c))))
                    << r << ',' << c;
      }
    // The base composition is shown whole.
    const int value = w.ResultList->columnWidth(1);
    for (int r = 0; r < w.ResultList->rowCount(); ++r)
        EXPECT_LE(w.ResultList->fontMetrics().horizontalAdvance(w.ResultList->item(r, 1)->text()), value) << r;
}

TEST_F(WindowRoom, TheBannerStaysSlimAndTheWindowGrows)
{
    TFStackingStrength &w = Open();
    // The start size where the screen has room for it, else the window is maximised.
    EXPECT_TRUE(w.isMaximized());
    w.showNormal();
    w.resize(1900, 1040);
    Settle(w.centralWidget());
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.width() == 1900; }, 2000));
    EXPECT_TRUE(w.TopBanner->isVisible());
    EXPECT_EQ(w.TopBanner->height(), w.TopBanner->FullHeight());
    EXPECT_LE(w.TopBanner->height(), 40);
    // The extra room goes to the pages; the results list keeps the height of its rows.
    const int list = w.ResultList->height();
    const int pages = w.PageControl1->height();
    w.resize(1900, 700);
    Settle(w.centralWidget());
    EXPECT_EQ(w.ResultList->height(), list);
    EXPECT_LT(w.PageControl1->height(), pages);
}

TEST_F(WindowRoom, SizePlaceAndColumnsComeBack)
{
    TFStackingStrength &w = Open();
    w.showNormal();
    w.setGeometry(100, 80, 1000, 700);
    Settle(w.centralWidget());
    QTableView *papers = Find<QTableView>(u"DBGrid1"_s);
    // The composition grid hides the stock-keeping fields until asked.
    const auto shown = [](QTableView *grid) {
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    };
    EXPECT_FALSE(shown(papers).contains(u"Место хранения"_s));
    EXPECT_TRUE(shown(papers).contains(u"RCT (сопр.торц. сж. по кольцу), Н"_s));
    SetColumnChoice(papers, QStringList{u"Producer"_s, u"StorePlace"_s});
    ASSERT_TRUE(w.close());

    const TIniFile ini = TIniFile::load(QDir(UserDir()).filePath(u"settings.ini"_s));
    EXPECT_FALSE(ini.value(u"Interface"_s, u"Geometry"_s, QString()).isEmpty());
    EXPECT_EQ(ini.value(u"Interface"_s, u"Columns.DBGrid1"_s, QString()), u"Producer,StorePlace");

    TFStackingStrength &again = Open();
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.size(), QSize(1000, 700));
    EXPECT_EQ(shown(Find<QTableView>(u"DBGrid1"_s)), (QStringList{u"Сырье"_s, u"Место хранения"_s}));
    SetColumnChoice(Find<QTableView>(u"DBGrid1"_s), std::nullopt);
    EXPECT_TRUE(shown(Find<QTableView>(u"DBGrid1"_s)).contains(u"Вес, г/м2"_s));
}

} // namespace
