#include "StressLocalization.h"

using namespace Qt::StringLiterals;

namespace {

QString &activeCode()
{
    static QString code = u"ru"_s;
    return code;
}

} // namespace

const QStringList &LanguageCodes()
{
    static const QStringList codes{u"ru"_s, u"en"_s, u"de"_s, u"fr"_s, u"es"_s,
                                   u"it"_s, u"pt"_s, u"he"_s, u"kk"_s, u"sr"_s};
    return codes;
}

QString CurrentLanguage()
{
    return activeCode();
}

void SetLanguage(const QString &code)
{
    QString chosen = u"ru"_s;
    for (const QString &known : LanguageCodes()) {
        // Only ASCII letters occur in the codes, so a case-insensitive compare is exact.
        if (known.compare(code, Qt::CaseInsensitive) == 0) {
            chosen = known;
            break;
        }
    }
    activeCode() = chosen;
}

// Only the source language exists so far: every text stands as written.
QString Translate(const QString &text)
{
    return text;
}

QString TranslateLabelled(const QString &text)
{
    return Translate(text);
}
