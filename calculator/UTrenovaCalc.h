#pragma once

// The Trenova calculation: what GOST 9142-2014 requires of a corrugated box.
// Headless: the window, trenova-cli and the tests all run this one function.

#include <QLocale>
#include <QString>

#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <optional>

// Looks a text up in the active language: the key of the "Messages" section of the language
// files and the Russian text to use when the language has none.
using TTextLookup = std::function<QString(const QString &key, const QString &russian)>;

// A message the user reads: its key in the language files and its Russian text, with %1, %2 ...
// where the values go.
struct TTrenovaMessage
{
    QString Key;
    QString Russian;
};

// "%1".."%9" of a message filled in one pass, so that a value holding "%2" stays as it is.
QString FillMessage(const QString &text, const QStringList &values);

// A failure with the message the user sees.
class ETrenovaError : public std::exception
{
public:
    // A text without a key: shown as it is in every language.
    explicit ETrenovaError(QString message) : FText(std::move(message)), FMessage(FText) {}
    ETrenovaError(const TTrenovaMessage &message, QStringList values = {})
        : FKey(message.Key), FText(message.Russian), FValues(std::move(values)),
          FMessage(FillMessage(FText, FValues)) {}
    // The message in Russian.
    const QString &message() const noexcept { return FMessage; }
    // The message in the language of `text`.
    QString message(const TTextLookup &text) const
    {
        return FKey.isEmpty() || !text ? FMessage : FillMessage(text(FKey, FText), FValues);
    }
    const char *what() const noexcept override { return "ETrenovaError"; }

private:
    QString FKey;
    QString FText;
    QStringList FValues;
    QString FMessage;
};

// The messages of the Trenova program, by their keys in the "Messages" section.
namespace TrenovaText {
#define TRENOVA_MESSAGE(key, russian) inline const TTrenovaMessage key{QStringLiteral(#key), QStringLiteral(russian)};
// the three result words of the value labels
TRENOVA_MESSAGE(NotPerformed, "не проводится")
TRENOVA_MESSAGE(NotRequired, "не требуется")
TRENOVA_MESSAGE(Experimental, "экспериментально")
// the calculation
TRENOVA_MESSAGE(NotANumber, "\"%1\" не является правильным числом.")
TRENOVA_MESSAGE(DivisionByZero, "Деление на ноль.")
TRENOVA_MESSAGE(InvalidFloatingPoint, "Недопустимая операция с плавающей точкой.")
TRENOVA_MESSAGE(LengthNotPositive, "Длина гофроящика должна быть больше нуля, а не %1.")
TRENOVA_MESSAGE(WidthNotPositive, "Ширина гофроящика должна быть больше нуля, а не %1.")
TRENOVA_MESSAGE(HeightNotPositive, "Высота гофроящика должна быть больше нуля, а не %1.")
TRENOVA_MESSAGE(GrossMassNotPositive, "Масса брутто упаковки должна быть больше нуля, а не %1.")
TRENOVA_MESSAGE(StackCountTooSmall, "В штабеле должен быть хотя бы один ящик, а не %1.")
TRENOVA_MESSAGE(ForceTooLarge, "Усилие сжатия слишком велико для расчета: проверьте массу брутто и число ящиков в штабеле.")
// box documents
TRENOVA_MESSAGE(SelectedBoxUnreadable, "Не удалось прочитать размеры выбранного ящика.")
TRENOVA_MESSAGE(SelectedBoxTooLarge, "Документ ящика больше 1 МБ.")
TRENOVA_MESSAGE(SelectedBoxNotUtf8, "Документ ящика не в кодировке UTF-8.")
TRENOVA_MESSAGE(NegativeGrossMass, "Масса брутто не может быть отрицательной.")
TRENOVA_MESSAGE(BadStackCount, "Некорректное число ящиков в штабеле.")
TRENOVA_MESSAGE(BoxFileMissing, "Файл не найден.")
TRENOVA_MESSAGE(BoxFileNotRegular, "Это не обычный файл.")
TRENOVA_MESSAGE(BoxFileUnreadable, "Файл не удалось прочитать: %1")
TRENOVA_MESSAGE(BoxNotJsonObject, "Документ ящика не является объектом JSON.")
TRENOVA_MESSAGE(BoxDimensionMissing, "В документе ящика нет размера \"%1\" или он не число.")
TRENOVA_MESSAGE(CommandLineBox, "Документ ящика \"%1\" не применен, окно открыто со значениями по умолчанию. %2")
// the GOST catalogue
TRENOVA_MESSAGE(StandardsNotFound, "Справочник ГОСТов не найден в системе.")
TRENOVA_MESSAGE(StandardsStartFailed, "Не удалось запустить Справочник ГОСТов. Код %1")
TRENOVA_MESSAGE(StandardsSelection, "Ошибка выбора ящика из ГОСТа: %1")
TRENOVA_MESSAGE(FolderCreateFailed, "Не удалось создать папку %1: %2")
TRENOVA_MESSAGE(FolderOpenFailed, "Не удалось открыть папку %1: %2")
TRENOVA_MESSAGE(FolderReplaced, "Папка обмена с Справочником ГОСТов %1 подменена: это не папка, а ссылка или файл.")
TRENOVA_MESSAGE(FolderOfOtherUser, "Папка обмена с Справочником ГОСТов %1 принадлежит другому пользователю.")
TRENOVA_MESSAGE(FolderCloseFailed, "Не удалось закрыть папку %1 для других пользователей: %2")
TRENOVA_MESSAGE(AnswerFileFailed, "Не удалось создать файл %1: %2")
// the clipboard
TRENOVA_MESSAGE(PasteNeedsText, "Для вставки размеров ящика в буфере должен быть текст формата: длина х ширина х высота")
TRENOVA_MESSAGE(PasteNoSizes, "В буфере нет трех размеров ящика: \"%1\". Для вставки размеров ящика в буфере должен быть текст формата: длина х ширина х высота")
// the report
TRENOVA_MESSAGE(ReportFontMissing, "Шрифт отчета \"%1\" не установлен (найден \"%2\").")
TRENOVA_MESSAGE(ReportJpegFailed, "Не удалось закодировать страницу отчета в JPEG: %1")
TRENOVA_MESSAGE(ReportTargetRefused, "Нельзя записать отчет в \"%1\": %2")
TRENOVA_MESSAGE(ReportTargetNotRegular, "Нельзя записать отчет в \"%1\": это не обычный файл (канал, устройство или сокет)")
TRENOVA_MESSAGE(ReportTargetDanglingLink, "Нельзя записать отчет в \"%1\": ссылка указывает на несуществующий файл")
TRENOVA_MESSAGE(ReportCreateFailed, "Не удалось создать файл \"%1\": %2")
TRENOVA_MESSAGE(ReportWriteFailed, "Не удалось записать файл \"%1\": %2")
#undef TRENOVA_MESSAGE
} // namespace TrenovaText

// Everything the calculation reads from the window, by control.
struct TTrenovaInput
{
    QString Edit1 = QStringLiteral("300"); // length, mm
    QString Edit2 = QStringLiteral("200"); // width, mm
    QString Edit3 = QStringLiteral("100"); // height, mm
    QString Edit4 = QStringLiteral("3");   // gross mass, kg
    int UpDown1 = 8;                       // boxes in the stack
    int RadioGroup1 = 0;                   // 0 three-layer, 1 five-layer, -1 none selected
    bool HeightCutouts = false;
    bool ProductSupportsStack = false;
    bool HighHumidityStorage = false;
};

// The six value labels the calculation writes.
struct TTrenovaLabels
{
    QString Label10 = QStringLiteral("0"); // compression force, N
    QString Label11 = QStringLiteral("0"); // stack load, kg
    QString Label14 = QStringLiteral("0"); // edge crush resistance, kN/m
    QString Label15 = QStringLiteral("0"); // burst resistance, MPa
    QString Label17 = QStringLiteral("0"); // crease tearing resistance, kN/m
    QString Label19 = QStringLiteral("-"); // board grade
};

struct TGrade
{
    const char16_t *Name;
    double Burst;     // MPa
    double Crease;    // kN/m
    double EdgeCrush; // kN/m
};

extern const std::array<std::array<double, 15>, 17> EdgeCrushTable;
extern const std::array<std::array<double, 10>, 7> BurstTable;
extern const std::array<std::array<double, 10>, 7> CreaseTable;
extern const std::array<TGrade, 14> GradeTable;

// The result words as the calculation writes them: the program's own state, in Russian.
inline const QString TextNotPerformed = TrenovaText::NotPerformed.Russian;
inline const QString TextNotRequired = TrenovaText::NotRequired.Russian;
inline const QString TextExperimental = TrenovaText::Experimental.Russian;

// A value label's text as the user reads it: the three result words in the language of
// `text`, anything else (numbers, grades) as it is.
QString ShownLabelText(const QString &label, const TTextLookup &text);
TTrenovaLabels ShownLabels(const TTrenovaLabels &labels, const TTextLookup &text);

// The locale with group separators switched off both ways, as numbers are typed and shown.
QLocale PlainNumberLocale(const QLocale &locale);

// A finite decimal number in the locale's format, blanks around it allowed; raises the
// conversion error otherwise, also for a text holding a control character (tab, line break).
double ReadUserNumber(const QString &text, const QLocale &locale);
bool HasControlCharacter(const QString &text);
// Shortest general decimal form (up to 15 significant digits) with the locale's separator.
QString GeneralText(double value, const QLocale &locale);
// Value rounded to one decimal, halves to the even neighbour.
double RoundToTenth(double value);

// Table positions (1-based, as the tables are numbered).
int EdgeCrushColumn(double boxIndex);
int EdgeCrushRow(double forceN);
int SmallestDimensionColumn(double smallestMm);
int GrossMassRow(double massKg);

// Runs the calculation: updates `labels` in order and raises on unreadable input, on sizes or
// a gross mass that are not above zero, on fewer than one box in the stack and on a force too
// large for a number (all before any label changes), or on a division by zero; labels written
// before that failure keep their new texts.
void TrenovaCalculate(const TTrenovaInput &input, TTrenovaLabels &labels, const QLocale &locale);

// Box dimensions in a pasted text, or empty when it holds no three sizes. Three numbers joined
// by "х", "x", "×" or "*" (blanks around them allowed) win wherever they stand in the text;
// otherwise a text holding exactly three numbers gives them (a row copied from a table, sizes
// with units). A comma between digits is a decimal mark ("400,5 х 300 х 200" gives 400.5),
// unless only commas separate three numbers ("300,200,100").
std::optional<std::array<double, 3>> ParseClipboardBox(const QString &text);
