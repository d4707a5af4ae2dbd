#include "StressReportFormat.h"

using namespace Qt::StringLiterals;

// Maps the report format to its setting word and back. Reading trims blanks and ignores case; an
// unknown word yields no value.
QString ReportFormatText(TReportFormat format)
{
    return format == TReportFormat::Text ? u"text"_s : u"picture"_s;
}

std::optional<TReportFormat> ReportFormatFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(u"text"_s, Qt::CaseInsensitive) == 0)
        return TReportFormat::Text;
    if (t.compare(u"picture"_s, Qt::CaseInsensitive) == 0)
        return TReportFormat::Picture;
    return std::nullopt;
}
