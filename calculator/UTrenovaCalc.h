#pragma once

// The Trenova calculation: what GOST 9142-2014 requires of a corrugated box.
// Headless: the window, trenova-cli and the tests all run this one function.

#include <QLocale>
#include <QString>

#include <array>
#include <exception>

// A failure with the message the user sees.
class ETrenovaError : public std::exception
{
public:
    explicit ETrenovaError(QString message) : FMessage(std::move(message)) {}
    const QString &message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return "ETrenovaError"; }

private:
    QString FMessage;
};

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

inline const QString TextNotPerformed = QStringLiteral("не проводится");
inline const QString TextNotRequired = QStringLiteral("не требуется");
inline const QString TextExperimental = QStringLiteral("экспериментально");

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

// Runs the calculation: updates `labels` in order and raises on unreadable input or a
// division by zero; labels written before the failure keep their new texts.
void TrenovaCalculate(const TTrenovaInput &input, TTrenovaLabels &labels, const QLocale &locale);

// Box dimensions pasted as "length x width x height" in any separator.
std::array<double, 3> ParseClipboardBox(const QString &text);
