/*
 * Registers the calc sub-command, which hands its whole argument list to RunCalculationCommand,
 * passing false as its second argument.
 */
#include "CliCommands.h"
#include "CliState.h"

using namespace Qt::StringLiterals;

namespace {

int runCalc(const QStringList &args)
{
    return RunCalculationCommand(args, false);
}

const CliRegistration registration{
    u"calc"_s,
    u"calc    [STATE] [--request REQ] [--report FILE.pdf [--time ISO-TIME] [--language CODE]\n"
    u"          [--pdf-format text|picture]]"_s,
    u"one calculation: the result rows, labels and status as JSON, optionally its PDF report"_s, &runCalc};

} // namespace
