/*
 * A file-scope CliRegistration adds the series command to the command list before main runs;
 * running it calls RunCalculationCommand with series set to true.
 */
#include "CliCommands.h"
#include "CliState.h"

using namespace Qt::StringLiterals;

namespace {

int runSeries(const QStringList &args)
{
    return RunCalculationCommand(args, true);
}

const CliRegistration registration{
    u"series"_s,
    u"series  [STATE] [--request REQ] --seed N [--report FILE.pdf [--time ISO-TIME] [--language CODE]\n"
    u"          [--pdf-format text|picture]]"_s,
    u"a statistical series of randomised trials (as many as Edit32) from a seed, as JSON"_s, &runSeries};

} // namespace
