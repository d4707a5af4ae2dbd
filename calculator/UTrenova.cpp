/*
 * Main window of a corrugated-box calculator based on GOST 9142-2014, built as fixed pixel
 * positions in FormCreate. Button1Click reads the controls into TTrenovaInput, and
 * TrenovaCalculate fills TTrenovaLabels. The results are stored in FResults and shown in the
 * current language through ShownLabels, and ReportData reuses them for the PDF report and the
 * clipboard. Box data can also come from a JSON file given on the command line, from an external
 * catalogue process whose result file is polled, or from a pasted text. ETrenovaError failures are
 * caught by Guarded or locally and shown through ShowError, which FOptions callbacks can redirect.
 */
#include "UTrenova.h"

#include "ULang.h"
#include "USplash.h"
#include "UTrenovaReport.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// A width of 0 or less means the width of the text's size hint. For example, Label5 passes 0 and
// gets exactly its caption's width. The height is always 16.
QLabel *MakeLabel(QWidget *parent, const QString &name, int x, int y, int width, const QString &text,
                  bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setGeometry(x, y, width > 0 ? width : label->sizeHint().width(), 16);
    return label;
}

// Every text box is 21 pixels high; only its position and width vary.
QLineEdit *MakeEdit(QWidget *parent, const QString &name, int x, int y, int width, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

// Every check box sits in the same column, at x 372 with width 350, so only its y is passed.
QCheckBox *MakeCheckBox(QWidget *parent, const QString &name, int y, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(372, y, 350, 17);
    return box;
}

// "description|mask|description|mask" of a desktop file dialog as Qt's filter list.
QString DialogFilter(const QString &barFilter)
{
    // Elements are taken in pairs, and an unpaired last element is dropped. For example,
    // "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)". "PDF файлы (*.pdf)|*.pdf" keeps its
    // description as it is because it already contains '('. A string with no complete pair is
    // returned unchanged.
    const QStringList parts = barFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString mask = QString(parts[i + 1]).replace(u';', u' ');
        filters << (parts[i].contains(u'(') ? parts[i] : parts[i] + u" ("_s + mask + u')');
    }
    return filters.isEmpty() ? barFilter : filters.join(u";;"_s);
}

// Qt's own texts (dialog buttons, the file dialog, a text box's menu) in the chosen language,
// where the system has Qt's translation for it.
void InstallQtTranslation(const QString &code)
{
    // Holds the one translator this function installed. Each call removes and deletes it first, so
    // changing the language never stacks translators. An empty code leaves none installed. If
    // loading or installing fails, the unique_ptr deletes the new translator and nothing remains
    // installed.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (code.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(code), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get()))
        installed = translator.release();
}

TTextLookup MessageLookup()
{
    // The static MessageText serves as the lookup that turns error and result keys into text in
    // the current language.
    return &TFTrenova::MessageText;
}

} // namespace

TFTrenova::TFTrenova(TTrenovaOptions options, QWidget *parent) : QMainWindow(parent), FOptions(std::move(options))
{
    FormCreate();
}

TFTrenova::~TFTrenova()
{
    WindowDestroy();
}

void TFTrenova::FormCreate()
{
    setObjectName(u"FTrenova"_s);
    // The splash runs modally here and blocks construction until its own timer accepts it.
    ShowSplashUnlessJson();

    setWindowTitle(u"Определение характеристик гофрокартона по ГОСТ 9142-2014"_s);
    setWindowIcon(QIcon(QPixmap::fromImage(TrenovaIconImage())));
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(11);
    setFont(font);

    // Fixed pixel layout: the client area is 900 x 445 whatever menu bar is added above it.
    FClient = new QWidget(this);
    FClient->setObjectName(u"ClientArea"_s);
    FClient->setFixedSize(900, 445);
    setCentralWidget(FClient);
    // Together with the fixed client size, this keeps the window from being resized; it grows only
    // by the menu bar's height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    QWidget *c = FClient;

    Image1 = new QLabel(c);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 900, 98);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(TrenovaHeaderImage()));

    Label1 = MakeLabel(c, u"Label1"_s, 8, 104, 235, u"Внутренние размеры гофроящика, мм"_s, true);
    Label2 = MakeLabel(c, u"Label2"_s, 8, 120, 57, u"Длина"_s, false);
    Label3 = MakeLabel(c, u"Label3"_s, 72, 120, 57, u"Ширина"_s, false);
    Label4 = MakeLabel(c, u"Label4"_s, 136, 120, 57, u"Высота"_s, false);
    Edit1 = MakeEdit(c, u"Edit1"_s, 8, 136, 57, u"300"_s);
    Edit2 = MakeEdit(c, u"Edit2"_s, 72, 136, 57, u"200"_s);
    Edit3 = MakeEdit(c, u"Edit3"_s, 136, 136, 57, u"100"_s);

    RadioGroup1 = new QGroupBox(u"Тип гофрокартона"_s, c);
    RadioGroup1->setObjectName(u"RadioGroup1"_s);
    RadioGroup1->setGeometry(245, 104, 112, 53);
    QFont groupFont = font;
    groupFont.setBold(true);
    RadioGroup1->setFont(groupFont);
    // The button ids equal the indexes in boardTypes (0 and 1), so checkedId() serves directly as
    // the board-type index, and it is -1 when nothing is checked.
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    const QStringList boardTypes{BoardTypeThreeLayer, BoardTypeFiveLayer};
    for (int i = 0; i < boardTypes.size(); ++i) {
        auto *item = new QRadioButton(boardTypes[i], RadioGroup1);
        item->setObjectName(u"RadioGroup1Item%1"_s.arg(i));
        QFont itemFont = font;
        itemFont.setBold(false);
        item->setFont(itemFont);
        item->setGeometry(8, 17 + i * 16, 100, 16);
        RadioGroup1Items->addButton(item, i);
    }
    SetRadioIndex(0);

    Label6 = MakeLabel(c, u"Label6"_s, 372, 104, 350, u"Расчетный коэффициент K"_s, false);
    FCutoutsCheckBox = MakeCheckBox(c, u"HeightCutouts"_s, 122, u"Имеются высеченные элементы по высоте"_s);
    FProductLoadCheckBox =
        MakeCheckBox(c, u"ProductSupportsStack"_s, 146, u"Продукция воспринимает нагрузку штабеля"_s);
    FHumidityCheckBox =
        MakeCheckBox(c, u"HighHumidityStorage"_s, 170, u"Хранение при влажности 75-80% (K0=1,86)"_s);
    // These connect to clicked rather than toggled, so a programmatic setChecked does not update
    // the humidity box. ApplySelectedBoxJson therefore calls UpdateHumidityEnabled itself.
    connect(FCutoutsCheckBox, &QCheckBox::clicked, this, &TFTrenova::UpdateHumidityEnabled);
    connect(FProductLoadCheckBox, &QCheckBox::clicked, this, &TFTrenova::UpdateHumidityEnabled);

    Label5 = MakeLabel(c, u"Label5"_s, 8, 163, 0, u"Масса брутто упаковки с продукцией, кг"_s, true);
    Edit4 = MakeEdit(c, u"Edit4"_s, 8, 182, 41, u"3"_s);
    Label7 = MakeLabel(c, u"Label7"_s, 8, 236, 0, u"Число ящиков в штабеле, шт"_s, true);
    UpDown1 = new QSpinBox(c);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setGeometry(8, 254, 57 + 17, 21);
    // ApplySelectedBoxJson raises this maximum when a loaded count exceeds 100.
    UpDown1->setRange(0, 100);
    UpDown1->setValue(8);
    // The spin box's inner text box; ReportData takes the count from it as displayed text.
    Edit5 = UpDown1->findChild<QLineEdit *>();
    Edit5->setObjectName(u"Edit5"_s);

    Button1 = new QPushButton(u"Расчет"_s, c);
    Button1->setObjectName(u"Button1"_s);
    Button1->setGeometry(740, 122, 75, 25);
    // Guarded shows an ETrenovaError raised by the calculation instead of letting it leave the
    // slot.
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    Button2 = new QPushButton(u"Закрыть"_s, c);
    Button2->setObjectName(u"Button2"_s);
    Button2->setGeometry(818, 122, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TFTrenova::Button2Click);

    // These arrays run in parallel by index: each index is one result row with its top, caption,
    // the two object names, its initial value and the member pointers to fill.
    const int tops[] = {310, 326, 342, 358, 374, 396};
    const QString captions[] = {
        u"Усилие сопротивления сжатию ящика, Н"_s,
        u"Масса груза, которую может выдержать ящик при штабелировании, кг"_s,
        u"Сопротивление торцевому сжатию гофрокартона вдоль гофра, кН/м"_s,
        u"Сопротивление продавливанию, МПа"_s,
        u"Удельное сопротивление разрыву по линии рилевки в поперечном направлении кН/м"_s,
        u"Марка гофрокартона"_s,
    };
    const QString captionNames[] = {u"Label8"_s, u"Label9"_s, u"Label12"_s, u"Label13"_s, u"Label16"_s, u"Label18"_s};
    const QString valueNames[] = {u"Label10"_s, u"Label11"_s, u"Label14"_s, u"Label15"_s, u"Label17"_s, u"Label19"_s};
    const TTrenovaLabels initial;
    const QString values[] = {initial.Label10, initial.Label11, initial.Label14,
                              initial.Label15, initial.Label17, initial.Label19};
    QLabel **captionLabels[] = {&Label8, &Label9, &Label12, &Label13, &Label16, &Label18};
    QLabel **valueLabels[] = {&Label10, &Label11, &Label14, &Label15, &Label17, &Label19};
    for (int i = 0; i < 6; ++i) {
        *captionLabels[i] = MakeLabel(c, captionNames[i], 8, tops[i], 725, captions[i], true);
        *valueLabels[i] = MakeLabel(c, valueNames[i], 742, tops[i], 150, values[i], true);
        // A value can be selected and copied; the mouse only, so the tab order stays on the inputs.
        (*valueLabels[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Selectable text is laid out a pixel higher than a plain label's: keep the row's baseline.
        (*valueLabels[i])->setContentsMargins(0, 1, 0, 0);
        // Links each caption to its value label so that eventFilter can pass a changed caption
        // hint on to the value.
        FValueOfCaption.insert(*captionLabels[i], *valueLabels[i]);
    }

    // Unnamed on purpose: language files know it as the window's first unnamed button.
    FReportButton = new QPushButton(u"Отчет PDF"_s, c);
    FReportButton->setGeometry(740, 414, 156, 25);
    connect(FReportButton, &QPushButton::clicked, this, &TFTrenova::ReportButtonClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"Вставить ящик из буфера"_s);
    N1->setObjectName(u"N1"_s);
    connect(N1, &QAction::triggered, this, &TFTrenova::N1Click);
    // Ctrl+V pastes a box wherever no text box takes the paste itself.
    N1->setShortcut(QKeySequence::Paste);
    CopyResults = new QAction(u"Копировать результаты"_s, this);
    CopyResults->setObjectName(u"CopyResults"_s);
    CopyResults->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(CopyResults, &QAction::triggered, this, &TFTrenova::CopyResultsClick);
    PopupMenu1->addAction(CopyResults);
    addAction(N1);
    addAction(CopyResults);
    // The same entries in a menu of the menu bar, where a newcomer looks for them; the language
    // controller adds its Language menu beside it.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(u"MainMenu"_s);
    MenuEdit = bar->addMenu(u"Правка"_s);
    MenuEdit->setObjectName(u"MenuEdit"_s);
    MenuEdit->addAction(N1);
    MenuEdit->addAction(CopyResults);
    setMenuBar(bar);
    // The main window shows PopupMenu1 on a right-click anywhere that no child handles the context
    // menu itself.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    // Stores each direct-child label except the header image with its designed x and width, before
    // any fitting. FitLabels then treats that width as a minimum and that x as the anchor. The
    // value labels are included.
    for (QLabel *label : FClient->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label != Image1)
            FAutoLabels.append({label, label->x(), label->width()});
    }
    FitLabels();
    // The filter lets FitLabels run whenever the client area asks for a layout, is shown or
    // changes direction.
    FClient->installEventFilter(this);
    SetupHints();
    SetupKeyboard();

    // Sets the humidity box's enabled state from the initial check boxes.
    UpdateHumidityEnabled();
    SetupStandardsButton();
    // Opening with a JSON file fills the controls at once, but the calculation is deferred 50 ms
    // to StartupCalculationTick. A failure that comes with a reason, or an ETrenovaError thrown
    // while reading, is shown. A failure without a reason shows nothing.
    if (IsJsonArgument(FOptions.Arguments)) {
        try {
            std::optional<ETrenovaError> why;
            if (ApplyCommandLineJson(&why)) {
                FStartupCalculationTimer = new QTimer(this);
                FStartupCalculationTimer->setSingleShot(true);
                FStartupCalculationTimer->setInterval(50);
                connect(FStartupCalculationTimer, &QTimer::timeout, this, &TFTrenova::StartupCalculationTick);
                FStartupCalculationTimer->start();
            } else if (why) {
                ShowCommandLineFailure(*why);
            }
        } catch (const ETrenovaError &error) {
            ShowCommandLineFailure(error);
        }
    }

    // The window is sized before centring, because the centre is computed from rect().
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFTrenova::ShowCommandLineFailure(const ETrenovaError &why)
{
    // Shown once the window is up and its language chosen, rather than before it appears.
    const QString file = FOptions.Arguments.value(0);
    // A zero-delay single shot runs only once the event loop is running. The file name and error
    // are captured by value, since the constructor's locals are gone by then.
    QTimer::singleShot(0, this, [this, file, why] {
        // The command-line box message is filled with the native-separator file path and the error
        // text in the current language.
        ShowError(FillMessage(MessageText(TrenovaText::CommandLineBox.Key, TrenovaText::CommandLineBox.Russian),
                              {QDir::toNativeSeparators(file), why.message(MessageLookup())}));
    });
}

void TFTrenova::SetupHints()
{
    // What K, K0, the storage conditions and each result mean, and where GOST 9142-2014 has them.
    Label6->setToolTip(
        u"Коэффициенты формулы усилия сжатия ГОСТ 9142-2014 P = 9,8 · K · K0 · m · (n − 1): "
        "K = 3,0 для ящика без высеченных элементов, 0,6 для ящика с высеченными элементами по высоте; "
        "K0 = 1,86 при хранении при влажности 75-80 %, иначе 1,0."_s);
    FCutoutsCheckBox->setToolTip(
        u"В стенках ящика по высоте есть высеченные элементы (отверстия, ручки): "
        "в формуле усилия сжатия ГОСТ 9142-2014 K = 0,6 вместо 3,0."_s);
    FProductLoadCheckBox->setToolTip(
        u"Нагрузку штабеля несет сама продукция: по ГОСТ 9142-2014 испытания на сжатие и "
        "штабелирование не проводятся, сопротивление торцевому сжатию не требуется; марка "
        "подбирается по сопротивлению продавливанию и разрыву по линии рилевки."_s);
    FHumidityCheckBox->setToolTip(
        u"Хранение при относительной влажности воздуха 75-80 %: в формуле усилия сжатия "
        "ГОСТ 9142-2014 K0 = 1,86 вместо 1,0. Недоступно, когда нагрузку несет продукция."_s);
    Label8->setToolTip(
        u"Усилие, которое ящик должен выдержать при испытании на сжатие, Н: "
        "P = 9,8 · K · K0 · m · (n − 1) по ГОСТ 9142-2014, m — масса брутто, n — число ящиков в штабеле."_s);
    Label9->setToolTip(
        u"Масса груза, соответствующая усилию сжатия, кг: 0,082 · P."_s);
    Label12->setToolTip(
        u"Требуемое сопротивление торцевому сжатию гофрокартона (ECT), кН/м: по таблице ГОСТ 9142-2014 "
        "по усилию сжатия и соотношению размеров ящика; при P > 5000 Н определяется экспериментально."_s);
    Label13->setToolTip(
        u"Требуемое сопротивление продавливанию гофрокартона, МПа: по таблице ГОСТ 9142-2014 "
        "по массе брутто и наименьшему размеру ящика."_s);
    Label16->setToolTip(
        u"Требуемое удельное сопротивление разрыву по линии рилевки, кН/м: по таблице ГОСТ 9142-2014 "
        "по массе брутто и наименьшему размеру ящика."_s);
    Label18->setToolTip(
        u"Марка гофрокартона выбранного типа (Т-21 ... Т-27, П-31 ... П-37): марки перебираются от самой "
        "прочной, показывается первая, у которой продавливание, разрыв по линии рилевки или торцевое "
        "сжатие не выше требуемого."_s);
    // Each value label starts with its caption's hint. The filter installed on the caption copies
    // any later change, such as a translated hint.
    for (auto it = FValueOfCaption.cbegin(); it != FValueOfCaption.cend(); ++it) {
        it.value()->setToolTip(static_cast<QLabel *>(it.key())->toolTip());
        it.key()->installEventFilter(this); // a translated hint reaches the value too
    }
}

void TFTrenova::SetupKeyboard()
{
    // Tab follows the layout: sizes, mass, count, board type, storage conditions, buttons.
    QList<QWidget *> order{Edit1, Edit2, Edit3, Edit4, UpDown1};
    for (QAbstractButton *item : RadioGroup1Items->buttons())
        order.append(item);
    order << FCutoutsCheckBox << FProductLoadCheckBox << FHumidityCheckBox << Button1 << Button2 << FReportButton;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    // Enter in any input calculates.
    FInputs = order.mid(0, order.indexOf(Button1));
    for (QWidget *input : std::as_const(FInputs))
        input->installEventFilter(this);

    // Screen readers and Alt+letter find a box by its caption.
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);
    Label4->setBuddy(Edit3);
    Label5->setBuddy(Edit4);
    Label7->setBuddy(UpDown1);
}

bool TFTrenova::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return or Enter with no modifier, or with just the keypad flag, calculates. For
    // example, Ctrl+Enter reaches the widget as usual.
    if (event->type() == QEvent::KeyPress && FInputs.contains(static_cast<QWidget *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            UpDown1->interpretText(); // a count just typed counts
            Guarded([this] { Button1Click(); });
            // Returning true consumes the key, so the focused widget never receives that Enter.
            return true;
        }
    }
    // Keeps the value label's hint equal to its caption's hint after a caption's tooltip changes.
    if (event->type() == QEvent::ToolTipChange)
        if (QLabel *value = FValueOfCaption.value(watched))
            value->setToolTip(static_cast<QLabel *>(watched)->toolTip());
    // A changed label text asks its parent for a new layout; so do a new reading order and showing.
    if (watched == FClient
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show
            || event->type() == QEvent::LayoutDirectionChange))
        FitLabels();
    return QMainWindow::eventFilter(watched, event);
}

void TFTrenova::FitLabels()
{
    for (const TAutoLabel &auto_ : std::as_const(FAutoLabels)) {
        // The width is the larger of the design width and the text's hint, so a label grows but
        // never shrinks below its design. In right-to-left layout the right edge stays put. For
        // example, Left 742, DesignWidth 150 and hint 170 give width 170 and left 722, so the
        // right edge stays at 892.
        const int width = std::max(auto_.DesignWidth, auto_.Label->sizeHint().width());
        const int left = auto_.Label->layoutDirection() == Qt::RightToLeft
                             ? auto_.Left + auto_.DesignWidth - width
                             : auto_.Left;
        const QRect fitted(left, auto_.Label->y(), width, auto_.Label->height());
        // Geometry is set only when it differs, so a pass over labels that already fit changes
        // nothing.
        if (auto_.Label->geometry() != fitted)
            auto_.Label->setGeometry(fitted);
    }
}

void TFTrenova::ShowSplashUnlessJson()
{
    // The splash is skipped when disabled by the options or when starting from a JSON file.
    if (!FOptions.ShowSplash || IsJsonArgument(FOptions.Arguments))
        return;
    TForm1 splash;
    splash.exec();
}

void TFTrenova::WindowDestroy()
{
    // Stopping the timers keeps a tick from running against a window that is being destroyed.
    if (FStandardsResultTimer)
        FStandardsResultTimer->stop();
    if (FStartupCalculationTimer)
        FStartupCalculationTimer->stop();
    if (FStandardsProcessHandle) {
        // Let the catalogue run on: a QProcess would end its process when destroyed.
        FStandardsProcessHandle->disconnect();
        FStandardsProcessHandle->setParent(nullptr);
        FStandardsProcessHandle = nullptr;
    }
}

void TFTrenova::ShowError(const QString &message)
{
    // An installed ShowMessage callback replaces the message box.
    if (FOptions.ShowMessage)
        FOptions.ShowMessage(QMessageBox::Critical, message);
    else
        QMessageBox::critical(this, windowTitle(), message);
}

void TFTrenova::ShowError(const ETrenovaError &error)
{
    ShowError(error.message(MessageLookup()));
}

QString TFTrenova::MessageText(const QString &key, const QString &russian)
{
    return LangText(u"Messages"_s, key, russian);
}

void TFTrenova::ShowInfo(const QString &message)
{
    if (FOptions.ShowMessage)
        FOptions.ShowMessage(QMessageBox::Information, message);
    else
        QMessageBox::information(this, windowTitle(), message);
}

// Only ETrenovaError is caught here; any other exception propagates to the caller. A non-empty
// prefix is filled with the message as its single argument.
void TFTrenova::Guarded(const std::function<void()> &action, const QString &prefix)
{
    try {
        action();
    } catch (const ETrenovaError &error) {
        const QString message = error.message(MessageLookup());
        ShowError(prefix.isEmpty() ? message : FillMessage(prefix, {message}));
    }
}

int TFTrenova::RadioIndex() const
{
    return RadioGroup1Items->checkedId();
}

// An index with no button unchecks them all. For example, -1 or 2 leaves RadioIndex() at -1.
// Exclusivity is switched off for this, because an exclusive group will not let its checked button
// be unchecked.
void TFTrenova::SetRadioIndex(int index)
{
    if (QAbstractButton *item = RadioGroup1Items->button(index)) {
        item->setChecked(true);
        return;
    }
    RadioGroup1Items->setExclusive(false);
    for (QAbstractButton *item : RadioGroup1Items->buttons())
        item->setChecked(false);
    RadioGroup1Items->setExclusive(true);
}

TTrenovaInput TFTrenova::ReadControls() const
{
    TTrenovaInput input;
    input.Edit1 = Edit1->text();
    input.Edit2 = Edit2->text();
    input.Edit3 = Edit3->text();
    input.Edit4 = Edit4->text();
    input.UpDown1 = UpDown1->value();
    input.RadioGroup1 = RadioIndex();
    input.HeightCutouts = FCutoutsCheckBox->isChecked();
    input.ProductSupportsStack = FProductLoadCheckBox->isChecked();
    input.HighHumidityStorage = FHumidityCheckBox->isChecked();
    return input;
}

TTrenovaLabels TFTrenova::ReadLabels() const
{
    // Returns the stored results rather than the labels' text, which holds the translated form.
    return FResults;
}

void TFTrenova::WriteLabels(const TTrenovaLabels &labels)
{
    // FResults holds the results before translation; only the shown copy goes through ShownLabels.
    // ApplyLanguage can therefore redisplay the same results in a new language.
    FResults = labels;
    const TTrenovaLabels shown = ShownLabels(labels, MessageLookup());
    Label10->setText(shown.Label10);
    Label11->setText(shown.Label11);
    Label14->setText(shown.Label14);
    Label15->setText(shown.Label15);
    Label17->setText(shown.Label17);
    Label19->setText(shown.Label19);
}

void TFTrenova::ApplyLanguage()
{
    // Without a language controller nothing was chosen: Qt's texts stay as they are built.
    InstallQtTranslation(LanguageController() ? CurrentLangCode() : QString());
    // Rewrites the result labels so that results already calculated appear in the new language.
    WriteLabels(FResults);
}

void TFTrenova::Button1Click()
{
    // The calculation starts from the previous results and fills them in step by step.
    TTrenovaLabels labels = ReadLabels();
    try {
        TrenovaCalculate(ReadControls(), labels, QLocale());
    } catch (...) {
        WriteLabels(labels); // what was computed before the failure stays shown
        // The error is rethrown for the caller (Guarded, ReportButtonClick or CopyResultsClick) to
        // show.
        throw;
    }
    WriteLabels(labels);
}

void TFTrenova::Button2Click()
{
    close();
}

void TFTrenova::UpdateHumidityEnabled()
{
    FHumidityCheckBox->setEnabled(!FProductLoadCheckBox->isChecked());
}

void TFTrenova::ReportButtonClick()
{
    // The report always reflects a fresh calculation. If it fails, the error is shown and no file
    // dialog opens.
    try {
        Button1Click();
    } catch (const ETrenovaError &error) {
        ShowError(error);
        return;
    }
    const QString title = LangText(u"Report"_s, u"SaveTitle"_s, u"Сохранить отчет PDF"_s);
    const QString filter = DialogFilter(LangText(u"Report"_s, u"PdfFiles"_s, u"PDF файлы (*.pdf)|*.pdf"_s));
    const QString proposal = ReportFileNameProposal(QDateTime::currentDateTime());
    // An AskReportFile callback replaces the file dialog.
    QString fileName = FOptions.AskReportFile ? FOptions.AskReportFile(title, filter, proposal)
                                              : QFileDialog::getSaveFileName(this, title, proposal, filter);
    // An empty name means the choice was cancelled.
    if (fileName.isEmpty())
        return;
    // .pdf is added only when the name has no suffix at all; "report.txt" is kept as it is.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u".pdf"_s;
    try {
        WriteReportPdf(fileName);
    } catch (const ETrenovaError &error) {
        ShowError(error);
        return;
    }
    if (FOptions.OpenReport)
        FOptions.OpenReport(fileName);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); // a viewer that fails is not reported
}

TReportData TFTrenova::ReportData() const
{
    TReportData data;
    // The header is copied only when the image label actually holds a pixmap.
    if (const QPixmap header = Image1->pixmap(); !header.isNull())
        data.Header = header.toImage();
    data.Edit1 = Edit1->text();
    data.Edit2 = Edit2->text();
    data.Edit3 = Edit3->text();
    data.Edit4 = Edit4->text();
    data.Edit5 = Edit5->text();
    data.HeightCutouts = FCutoutsCheckBox->isChecked();
    data.ProductSupportsStack = FProductLoadCheckBox->isChecked();
    data.HighHumidityStorage = FHumidityCheckBox->isChecked();
    // BoardType stays empty when no board type is checked.
    if (const QAbstractButton *item = RadioGroup1Items->checkedButton())
        data.BoardType = item->text();
    data.Labels = ReadLabels();
    data.Words = MessageLookup();
    data.GeneratedAt = QDateTime::currentDateTime();
    data.Locale = QLocale();
    return data;
}

void TFTrenova::WriteReportPdf(const QString &fileName)
{
    ::WriteReportPdf(ReportData(), [](const QString &key, const QString &def) { return LangText(u"Report"_s, key, def); },
                     fileName);
}

QString TFTrenova::ResultsText() const
{
    return ResultsClipboardText(ReportData(),
                                [](const QString &key, const QString &def) { return LangText(u"Report"_s, key, def); });
}

void TFTrenova::CopyResultsClick()
{
    // Recalculated first, so that the inputs and results on the clipboard belong together.
    try {
        Button1Click();
    } catch (const ETrenovaError &error) {
        ShowError(error);
        return;
    }
    QGuiApplication::clipboard()->setText(ResultsText());
}

void TFTrenova::SetupStandardsButton()
{
    // The button exists only if the catalogue program is found at start-up; otherwise nothing
    // below is created.
    FStandardsExe = FindStandardsExe(QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (FStandardsExe.isEmpty())
        return;
    FStandardsButton = new QPushButton(u"..."_s, FClient);
    FStandardsButton->setObjectName(u"ButtonStandards"_s);
    FStandardsButton->setGeometry(200, 134, 25, 31);
    FStandardsButton->setToolTip(u"выбрать из ГОСТа"_s);
    FStandardsButton->show();
    // Tab order places the button between the sizes and the mass.
    QWidget::setTabOrder(Edit3, FStandardsButton); // it picks the sizes, so it follows them
    QWidget::setTabOrder(FStandardsButton, Edit4);
    connect(FStandardsButton, &QPushButton::clicked, this, [this] { Guarded([this] { StandardsButtonClick(); }); });
    // The poll timer is created idle and starts only once a catalogue process has started.
    FStandardsResultTimer = new QTimer(this);
    FStandardsResultTimer->setInterval(250);
    connect(FStandardsResultTimer, &QTimer::timeout, this, &TFTrenova::StandardsResultTimerTick);
}

void TFTrenova::StandardsButtonClick()
{
    // Only one catalogue runs at a time.
    if (FStandardsProcessHandle)
        return;
    // The program is searched for again on each click, and a missing one is reported rather than
    // started.
    FStandardsExe = FindStandardsExe(QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (FStandardsExe.isEmpty()) {
        ShowError(ETrenovaError(TrenovaText::StandardsNotFound));
        return;
    }
    QElapsedTimer ticks; // the monotonic clock counts from system start
    ticks.start();
    const QString resultFile =
        CreateStandardsResultFile(UserTempDir(QProcessEnvironment::systemEnvironment()),
                                  QDateTime::currentDateTime(), ticks.msecsSinceReference());
    FStandardsResultFile = resultFile;

    // An argument list, never a shell line: the paths reach the catalogue as they are.
    auto *process = new QProcess(this);
    process->setProgram(FStandardsExe);
    process->setArguments({StandardsSelectArgument(resultFile)});
    process->setWorkingDirectory(QFileInfo(FStandardsExe).absolutePath());
    // No standard channel is connected to this window; the result returns only through resultFile.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // This waits synchronously for up to 10 s.
    if (!process->waitForStarted(10000)) {
        // The system's reason where it can be told from the file, else the process error.
        const QFileInfo exe(FStandardsExe);
        // The code shown is ENOENT when the file is missing, EACCES when it is not executable, and
        // otherwise the numeric QProcess error.
        const int code = !exe.exists()        ? ENOENT
                         : !exe.isExecutable() ? EACCES
                                               : int(process->error());
        // The process and the result-file name are cleared before throwing, so the next click can
        // start again.
        delete process;
        FStandardsResultFile.clear();
        throw ETrenovaError(TrenovaText::StandardsStartFailed, {QString::number(code)});
    }
    FStandardsProcessHandle = process;
    // The button stays disabled while the catalogue runs, and the poll timer watches for its end.
    if (FStandardsButton)
        FStandardsButton->setEnabled(false);
    if (FStandardsResultTimer)
        FStandardsResultTimer->start();
}

void TFTrenova::StandardsResultTimerTick()
{
    if (!FStandardsProcessHandle)
        return;
    // Polling does nothing until the catalogue has ended.
    if (FStandardsProcessHandle->state() != QProcess::NotRunning)
        return;
    FStandardsResultTimer->stop();
    // deleteLater rather than delete, because the process object is still the source of pending
    // events.
    FStandardsProcessHandle->deleteLater();
    FStandardsProcessHandle = nullptr;
    if (FStandardsButton)
        FStandardsButton->setEnabled(true);

    const QString resultFile = FStandardsResultFile;
    // No result file means nothing was picked, and nothing is shown. Otherwise the picked box is
    // applied and calculated, and a failure is shown after the selection prefix.
    if (QFileInfo::exists(resultFile)) {
        Guarded(
            [&] {
                if (!ApplySelectedBoxJson(resultFile))
                    throw ETrenovaError(TrenovaText::SelectedBoxUnreadable);
                Button1Click();
            },
            // The prefix of a failed pick is shown as written; the message after it follows the language.
            TrenovaText::StandardsSelection.Russian);
    }
    // The result file is removed whether or not it could be applied.
    if (QFileInfo::exists(resultFile))
        QFile::remove(resultFile);
    FStandardsResultFile.clear();
    // Brings this window back in front of the closed catalogue.
    raise();
    activateWindow();
}

bool TFTrenova::ApplySelectedBoxJson(const QString &fileName, std::optional<ETrenovaError> *why)
{
    // When the file cannot be read, false is returned, the controls are left untouched and why may
    // receive the reason.
    const std::optional<TSelectedBox> box = ReadSelectedBoxFile(fileName, QLocale(), why);
    if (!box)
        return false;
    // The three sizes are always applied; every other field is applied only when the file has it.
    Edit1->setText(box->Length);
    Edit2->setText(box->Width);
    Edit3->setText(box->Height);
    if (box->GrossMass)
        Edit4->setText(*box->GrossMass);
    if (box->StackCount) {
        // The maximum is raised first, or setValue would clamp the count. For example, 150 gives
        // maximum 150 and value 150.
        if (*box->StackCount > UpDown1->maximum())
            UpDown1->setMaximum(*box->StackCount);
        UpDown1->setValue(*box->StackCount);
    }
    if (box->BoardType)
        SetRadioIndex(*box->BoardType);
    if (box->HeightCutouts)
        FCutoutsCheckBox->setChecked(*box->HeightCutouts);
    if (box->ProductSupportsStack)
        FProductLoadCheckBox->setChecked(*box->ProductSupportsStack);
    if (box->HighHumidityStorage)
        FHumidityCheckBox->setChecked(*box->HighHumidityStorage);
    // Needed because setChecked above does not emit clicked.
    UpdateHumidityEnabled();
    return true;
}

bool TFTrenova::ApplyCommandLineJson(std::optional<ETrenovaError> *why)
{
    if (!IsJsonArgument(FOptions.Arguments))
        return false;
    // The first argument is made absolute against the current directory.
    return ApplySelectedBoxJson(QFileInfo(FOptions.Arguments.first()).absoluteFilePath(), why);
}

void TFTrenova::StartupCalculationTick()
{
    FStartupCalculationTimer->stop();
    Guarded([this] {
        // The file is read again here, and its box is calculated only if reading succeeds; Guarded
        // shows any error thrown.
        if (ApplyCommandLineJson())
            Button1Click();
    });
}

void TFTrenova::N1Click()
{
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard is reported as information, and the controls are left unchanged.
    if (text.isEmpty()) {
        ShowInfo(ETrenovaError(TrenovaText::PasteNeedsText).message(MessageLookup()));
        return;
    }
    const std::optional<std::array<double, 3>> box = ParseClipboardBox(text);
    if (!box) {
        // The box stays as it is; the message quotes the start of what was pasted.
        QString quoted = text.simplified();
        // Over 60 characters, the text is cut to 57 plus "...". For example, 100 characters become
        // 60, while 58 to 60 characters are kept whole.
        if (quoted.size() > 60)
            quoted = quoted.left(57) + u"..."_s;
        ShowInfo(ETrenovaError(TrenovaText::PasteNoSizes, {quoted}).message(MessageLookup()));
        return;
    }
    // Only the three sizes change, written in the current locale. The mass, count, options and
    // results are left as they are, and nothing is recalculated.
    Edit1->setText(GeneralText((*box)[0], QLocale()));
    Edit2->setText(GeneralText((*box)[1], QLocale()));
    Edit3->setText(GeneralText((*box)[2], QLocale()));
}
