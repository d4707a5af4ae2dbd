// corvane-cli picture: the drawings of the window's pages "Штабель" and "Разброс серии" as
// PNG or SVG files, painted by the same painters.
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressPdf.h"
#include "StressRandom.h"
#include "StressSpreadPainter.h"
#include "StressStackPainter.h"
#include "StressValidation.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

using namespace Qt::StringLiterals;

namespace {

// Default picture sizes in pixels, used when --size is not given: one for the stack drawing and
// one for the spread drawing.
const QSize StackSize(1100, 560);
const QSize SpreadSize(1100, 440);

// A size "WIDTHxHEIGHT" of 200 to 8000 pixels each way.
QSize readSize(const QString &text)
{
    // Lower-casing accepts an upper-case separator, so "1200X700" reads like "1200x700".
    const QStringList parts = text.toLower().split(u'x');
    qint32 w = 0, h = 0;
    // Each side must be a whole number from 200 to 8000: "1200x700" gives QSize(1200, 700), while
    // "100x700", "1200" and "1200x700x2" are refused.
    if (parts.size() != 2 || !TryReadInteger(parts[0], w) || !TryReadInteger(parts[1], h) || w < 200 || h < 200
        || w > 8000 || h > 8000)
        throw TUsageError(u"--size: WIDTHxHEIGHT of 200 to 8000 pixels expected, not \""_s + text + u'"');
    return QSize(w, h);
}

// Paints into a PNG or SVG file of that size; the file is written whole, or not at all.
void writePicture(const QString &fileName, const QSize &size, const QString &title,
                  const std::function<void(QPainter &, const QRect &)> &paint)
{
    ReportPdf::RequireReportFont();
    // The format follows the extension. The caller has already required the name to end in .png or
    // .svg, so anything else here is PNG.
    const bool svg = fileName.endsWith(u".svg"_s, Qt::CaseInsensitive);
    // The picture is made in memory first, so a failing PNG encoder throws before the target file
    // is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        // With the view box equal to the pixel size and 96 dpi, one SVG user unit matches one
        // pixel of the PNG path.
        generator.setResolution(96);
        generator.setTitle(title);
        generator.setDescription(u"Corvane"_s);
        QPainter painter(&generator);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRect(QPoint(0, 0), size));
    } else {
        // RGB32 has no alpha channel, so the image is filled white to give the painters a defined
        // background.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(painter, image.rect());
        }
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image))
            throw EStressError(u"Не удалось записать рисунок PNG: "_s + writer.errorString());
    }
    ReportPdf::WriteFileWhole(fileName, bytes);
}

} // namespace

int RunPicture(const QStringList &arguments)
{
    return RunStateCommand(u"picture"_s, [&]() -> int {
        // A copy is taken because ParseStateOptions removes the options it takes, leaving only the
        // drawing kind and the file name.
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        const TCliStateOptions options =
            ParseStateOptions(args, {u"--seed"_s, u"--language"_s, u"--size"_s}, taken);
        if (args.size() != 2)
            throw TUsageError(u"picture needs the drawing (stack or spread) and the file (.png or .svg)"_s);
        const QString kind = args.at(0);
        const QString file = args.at(1);
        const bool spread = kind == u"spread";
        if (!spread && kind != u"stack")
            throw TUsageError(u"the drawing is stack or spread, not \""_s + kind + u'"');
        if (!file.endsWith(u".png"_s, Qt::CaseInsensitive) && !file.endsWith(u".svg"_s, Qt::CaseInsensitive))
            throw TUsageError(u"the file name ends in .png or .svg: "_s + file);
        std::optional<qint32> seed;
        std::optional<QString> language;
        QSize size = spread ? SpreadSize : StackSize;
        // Options are applied in order, so a repeated option keeps its last value. Only the three
        // listed names can be taken, so the final branch is --size.
        for (const auto &[name, value] : taken) {
            if (name == u"--seed") {
                qint32 n = 0;
                if (!TryReadInteger(value, n))
                    throw TUsageError(u"--seed: a 32-bit integer is expected, not \""_s + value + u'"');
                seed = n;
            } else if (name == u"--language") {
                if (!LanguageCodes().contains(value, Qt::CaseInsensitive))
                    throw TUsageError(u"--language: one of "_s + LanguageCodes().join(u", "_s) + u" expected"_s);
                language = value;
            } else {
                size = readSize(value);
            }
        }
        // A seed is required exactly for the spread drawing and refused for the stack drawing.
        if (spread != seed.has_value())
            throw TUsageError(spread ? u"picture spread needs --seed N"_s : u"--seed goes with picture spread"_s);

        TCliSession session(options);
        // An explicit --language wins; otherwise the session's interface language is used.
        SetLanguage(language.value_or(session.Interface.Language));
        TCalcFlowResult result;
        try {
            // The seed is set before the calculation, so the same seed gives the same series and
            // the same picture.
            if (seed)
                SetRandSeed(*seed);
            result = RunCalculationFlow(session.Engine, session.FlowOptions(spread));
        } catch (const EStressError &e) {
            // A calculation failure is reported through PrintFailure here, while usage errors
            // thrown above go to RunStateCommand.
            return PrintFailure(CalculationFailurePrefix(spread) + e.message());
        }
        const TDrawingStyle style = FileDrawingStyle();
        if (spread) {
            const TSeriesSpreadCharts charts = SeriesSpreadCharts(session.Engine.LastTrials().get(), result.Verdict);
            writePicture(file, size, Translate(u"Разброс серии"_s), [&](QPainter &p, const QRect &area) {
                PaintSeriesSpread(p, area, charts, style);
            });
        } else {
            // No plan is built for an inverse task, so that case ends with a failure message
            // instead of a file.
            const std::optional<TStackPlan> plan = BuildStackPlan(session.Engine, result);
            if (!plan)
                return PrintFailure(u"Штабель строится для прямой задачи и серии, не для обратной задачи."_s);
            writePicture(file, size, Translate(u"Штабель"_s), [&](QPainter &p, const QRect &area) {
                PaintStack(p, area, *plan, style);
            });
        }
        TJsonWriter w;
        // On success, the result is printed as JSON: an ok flag, the absolute path of the picture
        // and the verdict members.
        w.beginObject().member(u"ok", true).member(u"picture", QFileInfo(file).absoluteFilePath());
        WriteVerdictMembers(w, result);
        w.endObject();
        PrintJson(w.text());
        return 0;
    });
}
