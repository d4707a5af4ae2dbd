// corvane-cli grades: every grade of the board type for the box at hand, and the cheapest that
// holds, as the window's page "Подбор картона" shows them.
#include "CliCommands.h"
#include "CliState.h"

#include "StressErrors.h"
#include "StressGradeChoice.h"
#include "StressJsonWriter.h"
#include "StressLocalization.h"
#include "StressNumbers.h"
#include "StressRandom.h"
#include "StressValidation.h"

using namespace Qt::StringLiterals;

namespace {

int runGrades(const QStringList &arguments)
{
    return RunStateCommand(u"grades"_s, [&]() -> int {
        QStringList args = arguments;
        QList<QPair<QString, QString>> taken;
        // The only extra valued options accepted are --margin, --series and --seed, and they come
        // back in taken as name/value pairs. Anything left in args afterwards is a usage error.
        const TCliStateOptions options = ParseStateOptions(args, {u"--margin"_s, u"--series"_s, u"--seed"_s}, taken);
        if (!args.isEmpty())
            throw TUsageError(u"unexpected argument "_s + args.first());
        QString marginText, seriesGrade, seedText;
        bool marginGiven = false, seedGiven = false;
        for (const auto &[name, value] : taken) {
            if (name == u"--margin") {
                marginText = value;
                marginGiven = true;
            } else if (name == u"--series") {
                seriesGrade = value;
            } else {
                seedText = value;
                seedGiven = true;
            }
        }
        // The two options must come together. With --series T23 and no --seed, isEmpty() is false
        // and !seedGiven is true; the sides differ, so it throws. With both or neither, the sides
        // are equal.
        if (seriesGrade.isEmpty() != !seedGiven)
            throw TUsageError(u"--series GRADE and --seed N go together"_s);
        qint32 seed = 0;
        if (seedGiven && !TryReadInteger(seedText, seed))
            throw TUsageError(u"--seed: a 32-bit integer is expected, not \""_s + seedText + u'"');

        TCliSession session(options);
        SetLanguage(session.Interface.Language);
        TGradeComparison comparison;
        try {
            // An explicit --margin wins over the settings' RequiredMargin text. Errors from
            // ReadRequiredMargin fall into the EStressError handler below.
            const double margin = ReadRequiredMargin(marginGiven ? marginText : session.Interface.RequiredMarginText);
            const TCalcFlowOptions flow = session.FlowOptions(false);
            comparison = CompareGrades(session.Engine, flow, margin);
            if (seedGiven) {
                QString wanted;
                NormalizeGrade(seriesGrade, wanted);
                TGradeRow *row = nullptr;
                // Both sides pass through NormalizeGrade before they are compared. The loop does
                // not stop at the first match, so if several rows match, the last one gets the
                // series.
                for (TGradeRow &r : comparison.Rows) {
                    QString grade;
                    NormalizeGrade(r.Grade, grade);
                    if (grade == wanted)
                        row = &r;
                }
                if (!row)
                    throw TUsageError(u"--series: "_s + seriesGrade + u" is not a grade of this board type"_s);
                // The random seed is set immediately before the series for the chosen row is
                // drawn.
                SetRandSeed(seed);
                row->Series = RunGradeSeries(session.Engine, flow, row->Grade);
            }
        } catch (const EStressError &e) {
            // Engine failures are not rethrown. They are printed with the grade-choice prefix, and
            // PrintFailure's status becomes the command's result.
            return PrintFailure(GradeChoiceFailurePrefix() + e.message());
        }
        TJsonWriter w;
        w.beginObject().member(u"ok", true);
        WriteGradeComparison(w, comparison);
        w.endObject();
        PrintJson(w.text());
        return 0;
    });
}

const CliRegistration registration{
    u"grades"_s,
    u"grades  [STATE] [--margin PERCENT] [--series GRADE --seed N]\n"
    u"          every grade of the board type: capacity in the stack, margin, costs, base\n"
    u"          composition, and the cheapest grade that holds with the margin (default: the\n"
    u"          settings' RequiredMargin, else 0); --series adds a series for one grade"_s,
    u"compare every board grade for the box and name the cheapest that holds, as JSON"_s,
    &runGrades};

} // namespace
