// The window in ten languages: every text it shows has an entry in the tables, a switch
// always starts from the design texts and keeps what the program wrote at run time, the
// manual follows the language, and the English report holds no Russian label.

#include "WindowFixture.h"

#include "StressDesign.h"
#include "StressLocalization.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

bool hasCyrillic(const QString &s)
{
    static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
    return s.contains(cyrillic);
}

bool hasKey(const QString &text)
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const auto &[name, value] : TranslationEntries(u"ru"_s))
            set.insert(name.trimmed().toCaseFolded());
        return set;
    }();
    return keys.contains(text.trimmed().toCaseFolded());
}

QString sourceText(const QString &relative)
{
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/../../") + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    // Adjacent literals ("a" "b") are one text.
    static const QRegularExpression adjacent(u"\"\\s*u?\""_s);
    return QString::fromUtf8(f.readAll()).replace(adjacent, QString());
}

// Every text the window shows, by object and property, with the column titles of its grids.
QHash<QString, QString> shownTexts(QWidget *window)
{
    QHash<QString, QString> texts;
    QList<QObject *> objects{window};
    objects += window->findChildren<QObject *>();
    for (QObject *o : std::as_const(objects)) {
        const QString id = QString::number(quintptr(o), 16) + u' ' + o->objectName() + u'.';
        if (auto *a = qobject_cast<QAction *>(o)) {
            texts[id + u"text"_s] = a->text();
            continue;
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        texts[id + u"toolTip"_s] = w->toolTip();
        texts[id + u"accessibleName"_s] = w->accessibleName();
        if (w->isWindow())
            texts[id + u"windowTitle"_s] = w->windowTitle();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts[id + u"text"_s] = label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts[id + u"text"_s] = button->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            texts[id + u"title"_s] = group->title();
        if (auto *pages = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < pages->count(); ++i)
                texts[id + u"tab"_s + QString::number(i)] = pages->tabText(i);
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts[id + u"column"_s + QString::number(c)] =
                    view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return texts;
}

class WindowLanguage : public WindowFixture
{
protected:
    void TearDown() override
    {
        WindowFixture::TearDown();
        SetLanguage(u"ru"_s);
    }
    void Choose(const QString &code) { FWindow->Menus.LanguageItems.at(LanguageCodes().indexOf(code))->trigger(); }
};

TEST_F(WindowLanguage, EveryDesignTextOfTheWindowHasAnEntry)
{
    TFStackingStrength &w = Open();
    QStringList texts;
    int stored = 0;
    QList<QObject *> objects = w.findChildren<QObject *>();
    objects << &w;
    for (QObject *o : std::as_const(objects)) {
        for (const QByteArray &name : o->dynamicPropertyNames()) {
            if (!name.startsWith("corvaneDesign."))
                continue;
            ++stored;
            const QVariant v = o->property(name);
            for (const QString &text : v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()})
                texts += text.split(u'\n');
        }
    }
    EXPECT_GT(stored, 150); // the walk still sees the pages
    // The grids' column titles, as they stand in Russian.
    for (QAbstractItemView *view : w.findChildren<QAbstractItemView *>())
        if (view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QStringList missing;
    for (const QString &t : std::as_const(texts))
        if ((hasCyrillic(t) || LanguageNames().contains(t)) && !hasKey(t) && !CurrencySigns().contains(t))
            missing << t;
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u"\n"_s).toStdString();
}

// The window's own calls of Translate, and every program text of the report builder apart
// from its failure messages, which are shown as written.
TEST_F(WindowLanguage, EveryTextTheProgramTranslatesHasAnEntry)
{
    static const QRegularExpression literal(u"u\"((?:[^\"\\\\]|\\\\.)*)\"_s"_s);
    static const QRegularExpression call(
        u"Translate(?:Labelled)?\\(\\s*(?:u\"((?:[^\"\\\\]|\\\\.)*)\"_s|([A-Za-z_]\\w*))\\s*\\)"_s);
    QStringList checked, missing;
    const QStringList windowSources = QDir(QStringLiteral(TEST_SOURCE_DIR "/../../app")).entryList({u"*.cpp"_s});
    for (const QString &file : windowSources) {
        const QString code = sourceText(u"app/"_s + file);
        for (auto it = call.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(1);
            if (!m.captured(2).isEmpty()) {
                // A named text: its definition in the same file.
                const QRegularExpression definition(u"\\b"_s + m.captured(2) + u"\\s*=\\s*u\"((?:[^\"\\\\]|\\\\.)*)\"_s"_s);
                text = definition.match(code).captured(1);
            }
            if (!hasCyrillic(text))
                continue;
            checked << text;
            if (!hasKey(text))
                missing << file + u": "_s + text;
        }
    }
    const QStringList failures{u"Нет элемента окна "_s, u"Нет значения "_s, u"Не удалось создать папку "_s,
                               u"Сначала выполните расчёт."_s, u"PDF сохранён, но не удалось открыть его: "_s};
    const QString report = sourceText(u"report/StressReport.cpp"_s);
    for (auto it = literal.globalMatch(report); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (!hasCyrillic(text) || failures.contains(text))
            continue;
        checked << text;
        if (!hasKey(text))
            missing << u"StressReport.cpp: "_s + text;
    }
    EXPECT_GT(checked.size(), 60); // the scan still finds the texts
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u"\n"_s).toStdString();
}

TEST_F(WindowLanguage, SwitchingBackRestoresEveryDesignTextAndKeepsWhatTheProgramWrote)
{
    TFStackingStrength &w = Open();
    Button(u"Button1"_s)->click();
    w.SetCompanionPaths({u"/opt/quillon/gost"_s, QString(), u"/opt/quillon/unfold"_s, QString()}, u"/opt/quillon/Standards"_s);
    const QString factor = Find<QLabel>(u"Label45"_s)->text();
    ASSERT_NE(factor, u"0");
    const QList<TResultListRow> rows = w.ResultList->Rows();
    const QHash<QString, QString> russian = shownTexts(&w);

    Choose(u"en"_s);
    EXPECT_EQ(Button(u"Button1"_s)->text(), u"Calculate");
    EXPECT_EQ(w.Status(), u"Enter inputs and calculate.");
    EXPECT_EQ(w.windowTitle(), u"Limit load");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), u"Limit load");
    EXPECT_EQ(w.ResultList->horizontalHeaderItem(0)->text(), u"Quantity");
    EXPECT_EQ(w.PageControl1->tabText(9), u"Prices");
    EXPECT_EQ(w.Menus.LanguageItems.at(0)->text(), u"Russian");
    // What the program wrote stays, in the new language where it is text.
    EXPECT_EQ(Find<QLabel>(u"Label45"_s)->text(), factor);
    EXPECT_EQ(Button(u"Button7"_s)->toolTip(), u"/opt/quillon/gost");
    EXPECT_EQ(Button(u"StandardsButton"_s)->toolTip(), u"/opt/quillon/Standards");
    ASSERT_EQ(w.ResultList->Rows().size(), rows.size());
    EXPECT_EQ(w.ResultList->Rows().at(1).Caption, u"ECT, kN/m");
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(w.ResultList->Rows().at(i).Value, rows.at(i).Value);
    const QHash<QString, QString> english = shownTexts(&w);
    int changed = 0;
    for (auto it = russian.cbegin(); it != russian.cend(); ++it)
        changed += english.value(it.key()) != it.value();
    EXPECT_GT(changed, 150);

    Choose(u"de"_s);
    EXPECT_EQ(CurrentLanguage(), u"de");
    Choose(u"ru"_s);
    const QHash<QString, QString> back = shownTexts(&w);
    QStringList differ;
    for (auto it = russian.cbegin(); it != russian.cend(); ++it)
        if (back.value(it.key()) != it.value())
            differ << it.key() + u": "_s + it.value() + u" -> "_s + back.value(it.key());
    EXPECT_TRUE(differ.isEmpty()) << differ.join(u'\n').toStdString();
    EXPECT_EQ(w.ResultList->Rows(), rows);
    EXPECT_EQ(w.Status(), u"Введите исходные данные и выполните расчёт.");

    // Hebrew: the words change, the window is not mirrored.
    Choose(u"he"_s);
    EXPECT_TRUE(Button(u"Button1"_s)->text().contains(QRegularExpression(u"\\p{Hebrew}"_s)));
    EXPECT_EQ(w.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(WindowLanguage, TheManualFollowsTheLanguage)
{
    TFStackingStrength &w = Open();
    const QDir help(w.Paths().HelpDir);
    const QString russian = WriteFile(help.filePath(u"manual-ru.html"_s), "<html></html>");
    const QString english = WriteFile(help.filePath(u"manual-en.html"_s), "<html></html>");
    w.ManualClick();
    Choose(u"de"_s);
    w.ManualClick();
    QFile::remove(english);
    w.ManualClick();
    EXPECT_EQ(Opened, (QStringList{russian, english, russian}));
    // A desktop without a browser may still report success: the status line says where it is.
    EXPECT_EQ(w.Status(), u"Handbuch: "_s + russian);

    QFile::remove(russian);
    OpenSucceeds = false;
    w.ManualClick();
    WriteFile(russian, "");
    w.ManualClick();
    EXPECT_EQ(Messages, (QStringList{Translate(u"Файл руководства не найден: "_s) + russian,
                                     Translate(u"Не удалось открыть руководство."_s) + u'\n' + russian}));
}

// The English report of corvane-cli: labels and program texts all in English; only data
// (grades, compositions, the paper catalogue's names and descriptions) may stay Cyrillic.
TEST_F(WindowLanguage, TheEnglishReportHoldsNoRussianLabel)
{
    const QList<QStringList> cases{
        {},
        {u"--set"_s, u"CheckBox8=1"_s},
        // papers with their ring crush given (the catalogue as shipped has none)
        {u"--data"_s, QStringLiteral(TEST_SOURCE_DIR "/../report/golden/composition/data"), u"--set"_s,
         u"CheckBox3=1"_s, u"--select"_s, u"1,2,3"_s},
        {u"--set"_s, u"RadioGroup6=1"_s, u"--set"_s, u"RadioGroup3=2"_s, u"--set"_s, u"Edit4=7"_s},
        {u"--series"_s, u"--seed"_s, u"7"_s, u"--set"_s, u"Edit32=100"_s, u"--set"_s, u"GostLoadEdition=2014"_s,
         u"--set"_s, u"CheckBox7=1"_s, u"--set"_s, u"Edit22=1"_s, u"--set"_s, u"Edit36=900"_s, u"--set"_s,
         u"Edit19=5"_s, u"--set"_s, u"Edit33=Ящик для яблок"_s},
    };
    // Grades such as "Т22" or "П-31" and compositions such as "К-125 Б1-112" are data.
    static const QRegularExpression data(u"\\p{Cyrillic}{1,3}\\d*-?\\d+"_s);
    // The no-price text of the cost row is shown as written, like the engine's own texts.
    const QStringList dataLabels{u"Box description"_s, u"Board grade for the cost calculation"_s,
                                 u"Board grade"_s, u"Base composition"_s, u"Cost"_s};
    for (const QStringList &more : cases) {
        SCOPED_TRACE(more.join(u' ').toStdString());
        const auto [code, out] = RunCli(QStringList{u"report"_s, u"--language"_s, u"en"_s} + more);
        ASSERT_EQ(code, 0);
        const QStringList lines = QString::fromUtf8(out).split(u'\n');
        ASSERT_GT(lines.size(), 40);
        EXPECT_EQ(lines.at(0), u"Limit load");
        for (const QString &line : lines) {
            const qsizetype colon = line.indexOf(u": ");
            const QString label = colon < 0 ? line : line.left(colon);
            QString value = colon < 0 ? QString() : line.mid(colon + 2);
            EXPECT_FALSE(hasCyrillic(label)) << line.toStdString();
            // The paper catalogue's fields (indented) and named data keep their text.
            if (line.startsWith(u"  "_s) || dataLabels.contains(label))
                continue;
            EXPECT_FALSE(hasCyrillic(value.remove(data))) << line.toStdString();
        }
    }
}

} // namespace
