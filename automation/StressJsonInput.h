#pragma once

#include <QByteArray>
#include <QString>

#include <array>

class TStressEngine;

// A box request, read from a box document (JSON text or file).
struct TBoxInput
{
    QString LengthMm, WidthMm, HeightMm; // canonical number text, mm
    QString Profile;                     // "", "B", "C", "CE" or "CB"
    QString Description;
    QString Grade;                       // "" when not given
    QString Currency;                    // "" when not given
    bool HasDescription = false;         // a description was given (it may be empty)
    // "chooseGrade": true asks corvane-cli batch for the board choice of this box as well;
    // "requiredMarginPercent" (canonical number text, "" when not given) is its margin.
    bool ChooseGrade = false;
    QString RequiredMarginPercent;
    // Extra[i], i = 1..36: canonical number text for the value slot Edit<i>, "" when not given.
    // Element 0 is not used.
    std::array<QString, 37> Extra;
};

// Reads a request given as JSON object text or as the path of a JSON file (UTF-8, an optional
// byte-order mark). Raises EStressError with the document's messages; `input` is cleared first.
void ParseBoxInput(const QString &request, TBoxInput &input);

// The text of a box document that came as bytes (a file, a line of a batch, a duty request).
// Bytes that are no UTF-8 are refused, never replaced: "Файл JSON не в кодировке UTF-8: "
// and `file`, or "JSON не в кодировке UTF-8." when the document came without a file name.
QString BoxDocumentText(const QByteArray &bytes, const QString &file = QString());

// The four companion programs, in this order.
enum TCompanion { cpGost, cpPalletizer, cpTechcard, cpCalculator };

// The box document of a companion kind built from the engine's values: compact UTF-8 JSON
// without a byte-order mark, members in their fixed order. For cpGost this needs the
// packaging mass, which in grade mode runs a direct calculation on `engine`.
void BuildCompanionJson(TCompanion kind, TStressEngine &engine, QByteArray &text);
QByteArray BuildCompanionJson(TCompanion kind, TStressEngine &engine);

// Boxes in one column of the stack: the fixed layer count (UpDown1) when "Фиксировать" is
// on, else the stack height over the vertical box dimension, truncated.
qint64 ColumnBoxCount(const TStressEngine &engine);
