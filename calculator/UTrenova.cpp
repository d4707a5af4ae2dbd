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
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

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

QLineEdit *MakeEdit(QWidget *parent, const QString &name, int x, int y, int width, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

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
    const QStringList parts = barFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString mask = QString(parts[i + 1]).replace(u';', u' ');
        filters << (parts[i].contains(u'(') ? parts[i] : parts[i] + u" ("_s + mask + u')');
    }
    return filters.isEmpty() ? barFilter : filters.join(u";;"_s);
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
    connect(FCutoutsCheckBox, &QCheckBox::clicked, this, &TFTrenova::UpdateHumidityEnabled);
    connect(FProductLoadCheckBox, &QCheckBox::clicked, this, &TFTrenova::UpdateHumidityEnabled);

    Label5 = MakeLabel(c, u"Label5"_s, 8, 163, 0, u"Масса брутто упаковки с продукцией, кг"_s, true);
    Edit4 = MakeEdit(c, u"Edit4"_s, 8, 182, 41, u"3"_s);
    Label7 = MakeLabel(c, u"Label7"_s, 8, 236, 0, u"Число ящиков в штабеле, шт"_s, true);
    UpDown1 = new QSpinBox(c);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setGeometry(8, 254, 57 + 17, 21);
    UpDown1->setRange(0, 100);
    UpDown1->setValue(8);
    Edit5 = UpDown1->findChild<QLineEdit *>();
    Edit5->setObjectName(u"Edit5"_s);

    Button1 = new QPushButton(u"Расчет"_s, c);
    Button1->setObjectName(u"Button1"_s);
    Button1->setGeometry(740, 122, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    Button2 = new QPushButton(u"Закрыть"_s, c);
    Button2->setObjectName(u"Button2"_s);
    Button2->setGeometry(818, 122, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TFTrenova::Button2Click);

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
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    for (QLabel *label : FClient->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label != Image1)
            FAutoLabels.append({label, label->x(), label->width()});
    }
    FitLabels();
    FClient->installEventFilter(this);

    UpdateHumidityEnabled();
    SetupStandardsButton();
    try {
        if (ApplyCommandLineJson()) {
            FStartupCalculationTimer = new QTimer(this);
            FStartupCalculationTimer->setSingleShot(true);
            FStartupCalculationTimer->setInterval(50);
            connect(FStartupCalculationTimer, &QTimer::timeout, this, &TFTrenova::StartupCalculationTick);
            FStartupCalculationTimer->start();
        }
    } catch (const ETrenovaError &error) {
        ShowError(error.message());
    }

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TFTrenova::eventFilter(QObject *watched, QEvent *event)
{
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
        const int width = std::max(auto_.DesignWidth, auto_.Label->sizeHint().width());
        const int left = auto_.Label->layoutDirection() == Qt::RightToLeft
                             ? auto_.Left + auto_.DesignWidth - width
                             : auto_.Left;
        const QRect fitted(left, auto_.Label->y(), width, auto_.Label->height());
        if (auto_.Label->geometry() != fitted)
            auto_.Label->setGeometry(fitted);
    }
}

void TFTrenova::ShowSplashUnlessJson()
{
    if (!FOptions.ShowSplash || IsJsonArgument(FOptions.Arguments))
        return;
    TForm1 splash;
    splash.exec();
}

void TFTrenova::WindowDestroy()
{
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
    if (FOptions.ShowMessage)
        FOptions.ShowMessage(QMessageBox::Critical, message);
    else
        QMessageBox::critical(this, windowTitle(), message);
}

void TFTrenova::ShowInfo(const QString &message)
{
    if (FOptions.ShowMessage)
        FOptions.ShowMessage(QMessageBox::Information, message);
    else
        QMessageBox::information(this, windowTitle(), message);
}

void TFTrenova::Guarded(const std::function<void()> &action, const QString &prefix)
{
    try {
        action();
    } catch (const ETrenovaError &error) {
        ShowError(prefix + error.message());
    }
}

int TFTrenova::RadioIndex() const
{
    return RadioGroup1Items->checkedId();
}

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
    return {Label10->text(), Label11->text(), Label14->text(), Label15->text(), Label17->text(), Label19->text()};
}

void TFTrenova::WriteLabels(const TTrenovaLabels &labels)
{
    Label10->setText(labels.Label10);
    Label11->setText(labels.Label11);
    Label14->setText(labels.Label14);
    Label15->setText(labels.Label15);
    Label17->setText(labels.Label17);
    Label19->setText(labels.Label19);
}

void TFTrenova::Button1Click()
{
    TTrenovaLabels labels = ReadLabels();
    try {
        TrenovaCalculate(ReadControls(), labels, QLocale());
    } catch (...) {
        WriteLabels(labels); // what was computed before the failure stays shown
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
    try {
        Button1Click();
    } catch (const ETrenovaError &error) {
        ShowError(error.message());
        return;
    }
    const QString title = LangText(u"Report"_s, u"SaveTitle"_s, u"Сохранить отчет PDF"_s);
    const QString filter = DialogFilter(LangText(u"Report"_s, u"PdfFiles"_s, u"PDF файлы (*.pdf)|*.pdf"_s));
    const QString proposal = ReportFileNameProposal(QDateTime::currentDateTime());
    QString fileName = FOptions.AskReportFile ? FOptions.AskReportFile(title, filter, proposal)
                                              : QFileDialog::getSaveFileName(this, title, proposal, filter);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u".pdf"_s;
    try {
        WriteReportPdf(fileName);
    } catch (const ETrenovaError &error) {
        ShowError(error.message());
        return;
    }
    if (FOptions.OpenReport)
        FOptions.OpenReport(fileName);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); // a viewer that fails is not reported
}

void TFTrenova::WriteReportPdf(const QString &fileName)
{
    TReportData data;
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
    if (const QAbstractButton *item = RadioGroup1Items->checkedButton())
        data.BoardType = item->text();
    data.Labels = ReadLabels();
    data.GeneratedAt = QDateTime::currentDateTime();
    data.Locale = QLocale();
    ::WriteReportPdf(data, [](const QString &key, const QString &def) { return LangText(u"Report"_s, key, def); },
                     fileName);
}

void TFTrenova::SetupStandardsButton()
{
    FStandardsExe = FindStandardsExe(QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (FStandardsExe.isEmpty())
        return;
    FStandardsButton = new QPushButton(u"..."_s, FClient);
    FStandardsButton->setObjectName(u"ButtonStandards"_s);
    FStandardsButton->setGeometry(200, 134, 25, 31);
    FStandardsButton->setToolTip(u"выбрать из ГОСТа"_s);
    FStandardsButton->show();
    connect(FStandardsButton, &QPushButton::clicked, this, [this] { Guarded([this] { StandardsButtonClick(); }); });
    FStandardsResultTimer = new QTimer(this);
    FStandardsResultTimer->setInterval(250);
    connect(FStandardsResultTimer, &QTimer::timeout, this, &TFTrenova::StandardsResultTimerTick);
}

void TFTrenova::StandardsButtonClick()
{
    if (FStandardsProcessHandle)
        return;
    FStandardsExe = FindStandardsExe(QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (FStandardsExe.isEmpty()) {
        ShowError(u"Справочник ГОСТов не найден в системе."_s);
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
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(10000)) {
        // The system's reason where it can be told from the file, else the process error.
        const QFileInfo exe(FStandardsExe);
        const int code = !exe.exists()        ? ENOENT
                         : !exe.isExecutable() ? EACCES
                                               : int(process->error());
        delete process;
        FStandardsResultFile.clear();
        throw ETrenovaError(u"Не удалось запустить Справочник ГОСТов. Код %1"_s.arg(code));
    }
    FStandardsProcessHandle = process;
    if (FStandardsButton)
        FStandardsButton->setEnabled(false);
    if (FStandardsResultTimer)
        FStandardsResultTimer->start();
}

void TFTrenova::StandardsResultTimerTick()
{
    if (!FStandardsProcessHandle)
        return;
    if (FStandardsProcessHandle->state() != QProcess::NotRunning)
        return;
    FStandardsResultTimer->stop();
    FStandardsProcessHandle->deleteLater();
    FStandardsProcessHandle = nullptr;
    if (FStandardsButton)
        FStandardsButton->setEnabled(true);

    const QString resultFile = FStandardsResultFile;
    if (QFileInfo::exists(resultFile)) {
        Guarded(
            [&] {
                if (!ApplySelectedBoxJson(resultFile))
                    throw ETrenovaError(SelectedBoxUnreadable);
                Button1Click();
            },
            u"Ошибка выбора ящика из ГОСТа: "_s);
    }
    if (QFileInfo::exists(resultFile))
        QFile::remove(resultFile);
    FStandardsResultFile.clear();
    raise();
    activateWindow();
}

bool TFTrenova::ApplySelectedBoxJson(const QString &fileName)
{
    const std::optional<TSelectedBox> box = ReadSelectedBoxFile(fileName, QLocale());
    if (!box)
        return false;
    Edit1->setText(box->Length);
    Edit2->setText(box->Width);
    Edit3->setText(box->Height);
    if (box->GrossMass)
        Edit4->setText(*box->GrossMass);
    if (box->StackCount) {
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
    UpdateHumidityEnabled();
    return true;
}

bool TFTrenova::ApplyCommandLineJson()
{
    if (!IsJsonArgument(FOptions.Arguments))
        return false;
    return ApplySelectedBoxJson(QFileInfo(FOptions.Arguments.first()).absoluteFilePath());
}

void TFTrenova::StartupCalculationTick()
{
    FStartupCalculationTimer->stop();
    Guarded([this] {
        if (ApplyCommandLineJson())
            Button1Click();
    });
}

void TFTrenova::N1Click()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        ShowInfo(u"Для вставки размеров ящика в буфере должен быть текст формата: длина х ширина х высота"_s);
        return;
    }
    const std::array<double, 3> box = ParseClipboardBox(text);
    Edit1->setText(GeneralText(box[0], QLocale()));
    Edit2->setText(GeneralText(box[1], QLocale()));
    Edit3->setText(GeneralText(box[2], QLocale()));
}
