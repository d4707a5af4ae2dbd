#include "StressStatusText.h"

#include "StressLocalization.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A summary form as a pattern: the form's text, each %n a value of any length.
QRegularExpression formPattern(const QString &form)
{
    QString pattern = QRegularExpression::escape(form);
    static const QRegularExpression placeholder(u"\\\\%\\d"_s);
    pattern.replace(placeholder, u"(.*)"_s);
    return QRegularExpression(u'^' + pattern + u'$');
}

// The summary in the translation of its form's key; empty when the summary is not of this
// form or the key has no entry.
QString fill(const QString &form, const QString &key, const QString &translated, const QString &summary)
{
    if (translated == key)
        return QString();
    const QRegularExpressionMatch m = formPattern(form).match(summary);
    if (!m.hasMatch())
        return QString();
    QStringList values;
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        values << m.captured(i);
    // One pass over the translation: a value that holds "%2" stays as it is.
    switch (values.size()) {
    case 4:
        return translated.arg(values[0], values[1], values[2], values[3]);
    case 5:
        return translated.arg(values[0], values[1], values[2], values[3], values[4]);
    default:
        return QString();
    }
}

} // namespace

QString TranslateEngineSummary(const QString &summary)
{
    if (CurrentLanguage() == u"ru")
        return summary;
    // The direct task's and the inverse task's summaries as the engine writes them ("ЕСТ" and
    // "ВСТ" in Cyrillic letters in the first, "BCT" in Latin ones in the second). A table key
    // cannot hold "=", so each form has a key of its own.
    const QString direct = u"Марка: %1 Базовая композиция: %2 ЕСТ=%3 кН/м, ВСТ=%4 Н, лаб. сжатие=%5 Н"_s;
    const QString directKey = u"Марка: %1 Базовая композиция: %2 ЕСТ: %3 кН/м, ВСТ: %4 Н, лаб. сжатие: %5 Н"_s;
    const QString inverse =
        u"%1 Н <= BCT < %2 Н; несущая способность с продукцией: %3 Н; Максимальное число ящиков в штабеле: %4"_s;
    const QString inverseKey =
        u"%1 Н ≤ BCT < %2 Н; несущая способность с продукцией: %3 Н; Максимальное число ящиков в штабеле: %4"_s;
    QString text = fill(direct, directKey, Translate(directKey), summary);
    if (text.isEmpty())
        text = fill(inverse, inverseKey, Translate(inverseKey), summary);
    return text.isEmpty() ? summary : text;
}
