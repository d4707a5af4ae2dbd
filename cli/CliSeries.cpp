#include "CliCommands.h"
#include "CliState.h"

using namespace Qt::StringLiterals;

namespace {

int runSeries(const QStringList &args)
{
    return RunCalculationCommand(args, true);
}

const CliRegistration registration{u"series"_s, u"series  [STATE] [--request REQ] --seed N [--report FILE.pdf [--time ISO-TIME] [--language CODE]]"_s, &runSeries};

} // namespace
