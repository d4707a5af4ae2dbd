/*
 * Turns a box request into TBoxInput, and the engine's current box into a JSON document for one of
 * four companion kinds. ParseBoxInput takes either JSON text or the path of a file holding it,
 * parses it, and pulls out sizes, profile, texts and the members of the "corvane" object, keeping
 * every number as canonical text. BuildCompanionJson reads the engine's Edit fields and writes the
 * members all kinds share, then those of the chosen kind. It closes with the "corvane" object,
 * using the same member names and Edit slots that ParseBoxInput reads.
 */
#include "StressJsonInput.h"

#include "StressCost.h"
#include "StressErrors.h"
#include "StressFiles.h"
#include "StressJsonWriter.h"
#include "StressModel.h"
#include "StressNumbers.h"
#include "StressValidation.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The limit is checked against the file's byte count before reading, and against the decoded
// text's length in UTF-16 units after, so pasted JSON is held to it too.
constexpr qint64 MaxRequestSize = 1048576; // 1 MiB, in file bytes and in characters

// Ties a member of the "corvane" object to an engine Edit field. ParseBoxInput stores the member
// into input.Extra[slot]; BuildCompanionJson finds the field by the name "Edit" plus the slot
// number.
struct TExtraMember
{
    const char16_t *name;
    int slot; // Edit<slot>
};

// Load inputs of the "corvane" object, in reading order.
// clang-format off
constexpr TExtraMember ExtraMembers[] = {
    {u"thicknessMm", 4},     {u"layers", 5},          {u"netMassKg", 6},
    {u"productSupportN", 7}, {u"humidityPercent", 8}, {u"overhangAreaMm2", 9},
    {u"flapGapMm", 10},      {u"boxSpacingMm", 11},   {u"storageDays", 12},
    {u"ectSafety", 13},      {u"additionalECT", 14},  {u"processSafety", 15},
    {u"deliveryKm", 17},     {u"stackHeightMm", 18},  {u"palletCount", 34},
    {u"palletMassKg", 35},   {u"bctN", 36},
};
// The same members in the order a written document lists them.
constexpr TExtraMember WrittenExtraMembers[] = {
    {u"thicknessMm", 4},     {u"netMassKg", 6},       {u"productSupportN", 7},
    {u"humidityPercent", 8}, {u"overhangAreaMm2", 9}, {u"flapGapMm", 10},
    {u"boxSpacingMm", 11},   {u"storageDays", 12},    {u"ectSafety", 13},
    {u"additionalECT", 14},  {u"processSafety", 15},  {u"deliveryKm", 17},
    {u"stackHeightMm", 18},  {u"layers", 5},          {u"palletCount", 34},
    {u"palletMassKg", 35},   {u"bctN", 36},
};
// clang-format on

[[noreturn]] void fail(const QString &message)
{
    throw EInvalidArgument(message);
}

// Blanks and control characters (code 32 or less) removed from both ends.
QString trimControls(const QString &text)
{
    // Works on UTF-16 units, so tab, CR, LF and NUL are stripped along with blanks; an all-blank
    // text gives an empty string.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

// A JSON number or a string holding a number, as canonical number text.
QString numberMember(const QJsonObject &object, const QString &name)
{
    // A missing member gives an undefined value, which is neither double nor string, so the
    // failure names the member. A string goes through ReadNumber. Both branches end as NumberText
    // of the double, so 1000 and "1e3" store the same text.
    const QJsonValue v = object.value(name);
    double value = 0;
    if (v.isDouble()) {
        value = v.toDouble();
        if (!std::isfinite(value))
            throw EConvertError(u"Введите конечное число: "_s + QString::number(value));
    } else if (v.isString()) {
        value = ReadNumber(v.toString());
    } else {
        fail(u"Не задано число: "_s + name);
    }
    return NumberText(value);
}

// The first present member of the pair as a string; `messageName` names it in the message.
bool stringMember(const QJsonObject &object, const QString &first, const QString &second,
                  const QString &messageName, QString &result)
{
    // The first name wins even when both are present. A present member of another type fails
    // rather than falling back to the second name. An empty second name means there is no
    // alternative.
    QJsonValue v;
    if (object.contains(first))
        v = object.value(first);
    else if (!second.isEmpty() && object.contains(second))
        v = object.value(second);
    else
        return false;
    if (!v.isString())
        fail(u"Ожидается строка: "_s + messageName);
    result = v.toString();
    return true;
}

// A number token that the JSON reader refused (it ends where the reader stopped) because no
// double holds it (1e400): the number message, as for any other number that is not finite.
void refuseOutOfRangeNumber(const QByteArray &json, qsizetype end)
{
    const auto isNumberChar = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    end = std::min(end, json.size());
    // Walks back from the reader's stop offset over number characters to find the token's start;
    // with none found, the caller reports the generic JSON message.
    qsizetype begin = end;
    while (begin > 0 && isNumberChar(json.at(begin - 1)))
        --begin;
    if (begin == end)
        return;
    double value = 0;
    // Only a token that from_chars reads to its end and reports as out of range, such as 1e400,
    // gets the number message; others, such as a lone "-", return.
    const auto [rest, error] = std::from_chars(json.constData() + begin, json.constData() + end, value);
    if (error == std::errc::result_out_of_range && rest == json.constData() + end)
        throw EConvertError(u"Введите конечное число: "_s + QString::fromLatin1(json.mid(begin, end - begin)));
}

QString latinUpper(const QString &text)
{
    // Only a to z are raised, so a Cyrillic letter in the profile stays as written and then fails
    // the profile check.
    QString r = text;
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

} // namespace

void ParseBoxInput(const QString &request, TBoxInput &input)
{
    // The reset keeps a member the request does not name at its default. When a later step throws,
    // input is left partly filled.
    input = TBoxInput{};
    const QString trimmed = trimControls(request);
    if (trimmed.isEmpty())
        fail(u"Не задан JSON или путь к файлу."_s);

    QString text;
    // Text that does not start with a brace is taken as a file path, so a JSON array, or a BOM
    // before the brace, is looked up as a file.
    if (!trimmed.startsWith(u'{')) {
        QFileInfo info(trimmed);
        if (!info.exists() || !info.isFile())
            throw EDataError(u"Файл JSON не найден: "_s + trimmed);
        // The size is checked before reading, so a large file is refused without being loaded;
        // ReadRegularFile keeps the same limit while it reads.
        if (info.size() > MaxRequestSize)
            fail(u"JSON больше 1 МБ."_s);
        QByteArray bytes;
        try {
            bytes = ReadRegularFile(trimmed, MaxRequestSize, u"JSON больше 1 МБ."_s);
        } catch (const EDataError &e) {
            // The size message passes through as EInvalidArgument; every other read failure is
            // reported as a file not found.
            if (e.message() == u"JSON больше 1 МБ.")
                fail(e.message());
            throw EDataError(u"Файл JSON не найден: "_s + trimmed);
        }
        text = BoxDocumentText(bytes, trimmed);
    } else {
        text = trimmed;
    }
    // A leading U+FEFF, possible only in file text here, is dropped before the size check and the
    // parse.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.size() > MaxRequestSize)
        fail(u"JSON больше 1 МБ."_s);

    QJsonParseError error{};
    const QByteArray utf8 = text.toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    // A number no double can hold stops the reader with IllegalNumber. That case alone gets the
    // number message; everything else gets the generic one.
    if (error.error == QJsonParseError::IllegalNumber)
        refuseOutOfRangeNumber(utf8, error.offset);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(u"Ожидается корректный объект JSON."_s);
    const QJsonObject root = doc.object();

    // Sizes come from the first of dimensionsMm, dimensions or box present at the root, or from
    // the root itself when none is. A present one that is no object fails rather than falling
    // back.
    QJsonObject dims = root;
    for (const QString &name : {u"dimensionsMm"_s, u"dimensions"_s, u"box"_s}) {
        if (root.contains(name)) {
            const QJsonValue v = root.value(name);
            if (!v.isObject())
                fail(u"Неверный объект размеров."_s);
            dims = v.toObject();
            break;
        }
    }
    QString *sizes[] = {&input.LengthMm, &input.WidthMm, &input.HeightMm};
    const QString sizeNames[] = {u"length"_s, u"width"_s, u"height"_s};
    for (int i = 0; i < 3; ++i) {
        const QString t = numberMember(dims, sizeNames[i]);
        // The canonical text is read back so that 0, -5 or "0.0" are refused.
        if (ReadNumber(t) <= 0)
            fail(u"Размер должен быть положительным: "_s + sizeNames[i]);
        *sizes[i] = t;
    }

    QString profile;
    if (stringMember(root, u"profile"_s, u"flute"_s, u"profile"_s, profile)) {
        profile = latinUpper(profile);
        // An empty profile is accepted and stored as empty; "cb" is raised to "CB" and passes.
        if (!profile.isEmpty() && profile != u"B" && profile != u"C" && profile != u"CE"
            && profile != u"CB")
            fail(u"Профиль должен быть B, C, CE или CB."_s);
        input.Profile = profile;
    }

    // Presence alone sets HasDescription, so even an empty description blocks the gost fallback.
    input.HasDescription = root.contains(u"description"_s) || root.contains(u"product"_s);
    stringMember(root, u"description"_s, u"product"_s, u"description"_s, input.Description);
    // Only without a description does gost build one from boxNumber: gost "A" with boxNumber "12"
    // gives "A 12", and a missing boxNumber leaves a trailing blank.
    if (!input.HasDescription && root.contains(u"gost"_s)) {
        QString gost, boxNumber;
        stringMember(root, u"gost"_s, QString(), u"gost"_s, gost);
        stringMember(root, u"boxNumber"_s, QString(), u"boxNumber"_s, boxNumber);
        input.Description = gost + u' ' + boxNumber;
        input.HasDescription = true;
    }
    CheckTextLength(input.Description, u"Описание ящика"_s);

    stringMember(root, u"mark"_s, u"boardGrade"_s, u"mark"_s, input.Grade);
    CheckTextLength(input.Grade, u"Марка картона"_s);
    stringMember(root, u"currency"_s, QString(), u"currency"_s, input.Currency);
    // The length counts UTF-16 units.
    if (input.Currency.size() > 12)
        fail(u"Слишком длинный знак валюты."_s);

    if (root.contains(u"chooseGrade"_s)) {
        const QJsonValue v = root.value(u"chooseGrade"_s);
        if (!v.isBool())
            fail(u"Ожидается true или false: chooseGrade"_s);
        input.ChooseGrade = v.toBool();
    }
    if (root.contains(u"requiredMarginPercent"_s))
        input.RequiredMarginPercent = numberMember(root, u"requiredMarginPercent"_s);

    if (root.contains(u"corvane"_s)) {
        const QJsonValue v = root.value(u"corvane"_s);
        if (!v.isObject())
            fail(u"Неверный объект corvane."_s);
        const QJsonObject corvane = v.toObject();
        // A member absent from corvane leaves its Extra slot as the reset left it. The order of
        // ExtraMembers decides which bad member is reported first.
        for (const TExtraMember &m : ExtraMembers)
            if (corvane.contains(QStringView(m.name)))
                input.Extra[m.slot] = numberMember(corvane, QString::fromUtf16(m.name));
    }
}

QString BoxDocumentText(const QByteArray &bytes, const QString &file)
{
    // Any invalid UTF-8 sequence fails the whole text. A non-empty file name is put into the
    // message.
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        fail(file.isEmpty() ? u"JSON не в кодировке UTF-8."_s : u"Файл JSON не в кодировке UTF-8: "_s + file);
    return text;
}

qint64 ColumnBoxCount(const TStressEngine &engine)
{
    // With CheckBox7 checked the count is UpDown1's position. Otherwise Edit18 is divided by the
    // dimension that RadioGroup1 marks (0 Edit1, 1 Edit2, any other Edit3) and truncated toward
    // zero: 1600 / 300 gives 5.
    if (engine.CheckBox7.Checked)
        return engine.UpDown1.Position;
    const TCalcValue *vertical = nullptr;
    switch (engine.RadioGroup1.ItemIndex) {
    case 0: vertical = &engine.Edit1; break;
    case 1: vertical = &engine.Edit2; break;
    default: vertical = &engine.Edit3; break;
    }
    const double q = ReadNumber(engine.Edit18.Text) / ReadNumber(vertical->Text);
    // A zero dimension gives infinity or NaN, and a quotient outside the qint64 range cannot be
    // converted; both give 0.
    if (!std::isfinite(q) || std::abs(q) >= 9.2e18)
        return 0;
    return qint64(q);
}

namespace {

const QString &profileText(qint32 index)
{
    // Indexes 0 to 3 map to the four profiles ParseBoxInput accepts; any other index fails.
    static const QString names[] = {u"B"_s, u"C"_s, u"CE"_s, u"CB"_s};
    if (index < 0 || index > 3)
        fail(u"Выберите профиль гофрокартона."_s);
    return names[index];
}

void writeSizes(TJsonWriter &w, double l, double b, double h)
{
    w.member(u"length", l).member(u"width", b).member(u"height", h);
}

} // namespace

// Sizes go to the root and to dimensionsMm; profile, mark and description are each written under
// both names ParseBoxInput accepts.
void BuildCompanionJson(TCompanion kind, TStressEngine &engine, QByteArray &text)
{
    const double l = ReadNumber(engine.Edit1.Text);
    const double b = ReadNumber(engine.Edit2.Text);
    const double h = ReadNumber(engine.Edit3.Text);
    if (!(l > 0 && b > 0 && h > 0))
        fail(u"Размеры должны быть положительными."_s);
    const QString profile = profileText(engine.RadioGroup3.ItemIndex);

    TJsonWriter w;
    w.beginObject();
    w.member(u"source", u"Corvane"_s);
    writeSizes(w, l, b, h);
    w.key(u"dimensionsMm").beginObject();
    writeSizes(w, l, b, h);
    w.endObject();
    w.member(u"profile", profile).member(u"flute", profile);
    w.member(u"mark", engine.Edit16.Text).member(u"boardGrade", engine.Edit16.Text);
    w.member(u"description", engine.Edit33.Text).member(u"product", engine.Edit33.Text);
    w.member(u"currency", engine.CurrencyName);

    const double net = ReadNumber(engine.Edit6.Text);
    switch (kind) {
    case cpGost: {
        if (net < 0)
            fail(u"Масса продукта не может быть отрицательной."_s);
        // Boxes per column times the integer in Edit34: 5 and 4 give 20. A product below 1 fails.
        const qint64 stack = ColumnBoxCount(engine) * ReadInteger(engine.Edit34.Text);
        if (stack < 1)
            fail(u"В штабеле должен быть хотя бы один ящик."_s);
        double tare = 0;
        // When the engine cannot work out the tare mass it is written as 0, so gross equals net.
        try {
            tare = PackagingMass(engine);
        } catch (const EPackagingMassUnavailable &) {
            tare = 0;
        }
        w.member(u"grossMassKg", RoundToStep(net + tare, 0.01));
        w.member(u"tareMassKg", tare);
        w.member(u"netMassKg", net);
        w.member(u"stackCount", stack);
        // Any RadioGroup6 index but 0 means board type P with 5 layers; index 0 means T with 3.
        const bool five = engine.RadioGroup6.ItemIndex != 0;
        w.member(u"boardType", five ? u"P"_s : u"T"_s);
        w.member(u"hasHeightCutouts", engine.CheckBox1.Checked);
        w.member(u"productSupportsStack", ReadNumber(engine.Edit7.Text) > 0);
        // Storage counts as humid when CheckBox2 is checked or Edit8 reads 75 or more.
        w.member(u"highHumidityStorage",
                 engine.CheckBox2.Checked || ReadNumber(engine.Edit8.Text) >= 75);
        w.member(u"boardLayers", five ? 5 : 3);
        break;
    }
    case cpPalletizer:
        w.key(u"box").beginObject();
        writeSizes(w, l, b, h);
        w.member(u"profile", profile).member(u"link_layers", false).member(u"weight", net);
        w.endObject();
        w.key(u"pallet").beginObject();
        w.member(u"length", engine.PalletL).member(u"width", engine.PalletB);
        w.member(u"height", ReadNumber(engine.Edit18.Text));
        w.member(u"include_pallet", false).member(u"include_pallet_weight", false);
        w.endObject();
        w.key(u"settings").beginObject();
        w.member(u"mode", u"box"_s).member(u"internal_sizes", true);
        w.endObject();
        break;
    case cpTechcard:
        w.member(u"boxType", u"FEFCO 0201"_s);
        w.member(u"boardColor", engine.RadioGroup8.ItemIndex == 1 ? u"Белый"_s : u"Бурый"_s);
        w.member(u"contract", QString()).member(u"logoName", QString()).member(u"logoData", QString());
        w.key(u"designItems").beginArray().endArray();
        w.key(u"signs").beginArray().endArray();
        w.key(u"signPositions").beginObject().endObject();
        break;
    case cpCalculator:
        w.key(u"dimensions").beginObject();
        writeSizes(w, l, b, h);
        w.endObject();
        w.member(u"producttype", u"Гофрокороб"_s);
        w.key(u"printing").beginObject();
        // Any RadioGroup2 index of 2 or more gives 1, the others 0.
        w.member(u"prnsqr", engine.RadioGroup2.ItemIndex > 1 ? 1 : 0);
        w.endObject();
        break;
    }

    w.key(u"corvane").beginObject();
    // Every member is written through ReadNumber whatever it holds, so an Edit holding no number
    // fails the whole build. verticalDimension is written but is not among the members
    // ParseBoxInput reads.
    for (const TExtraMember &m : WrittenExtraMembers) {
        const TCalcValue *slot = engine.Slot(u"Edit"_s + QString::number(m.slot));
        w.member(m.name, ReadNumber(slot->Text));
    }
    w.member(u"verticalDimension", engine.RadioGroup1.ItemIndex);
    w.endObject();
    w.endObject();
    // Assigned only once the document is complete, so a failure leaves the caller's array
    // unchanged.
    text = w.text();
}

QByteArray BuildCompanionJson(TCompanion kind, TStressEngine &engine)
{
    QByteArray text;
    BuildCompanionJson(kind, engine, text);
    return text;
}
