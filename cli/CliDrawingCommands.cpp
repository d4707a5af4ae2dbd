// The commands that draw reports and pictures, listed alike by both builds of corvane-cli (CliCommands.h).
#include "CliCommands.h"

using namespace Qt::StringLiterals;

namespace {

// Both builds register these four commands, so --help lists them alike; in the build that draws
// nothing, RunPdf and the others only print a refusal and return 2.
const CliRegistration pdf{u"pdf"_s, u"pdf LINES.txt OUT.pdf [--language CODE] [--pdf-format text|picture]"_s,
                          u"draw report lines (a UTF-8 text file) as a Corvane PDF report"_s, &RunPdf};

// Its usage text states exit 1 when duty is suspended and 2 for bad settings.
const CliRegistration duty{
    u"duty"_s,
    u"duty    [STATE] [--base DIR] [--language CODE] [--pdf-format text|picture] [--once]\n"
    u"          watch the folder of the [Duty] section of --settings (default:\n"
    u"          settings.ini of the Corvane user folder, if any); folders relative to\n"
    u"          --base (default: that user folder, as the window's duty); one JSON line\n"
    u"          per request; exit 1 when duty is suspended, 2 for bad settings; the\n"
    u"          reports in the form of --pdf-format, else of the settings' ReportFormat"_s,
    u"watch a folder for box requests and answer each with a PDF report, as Corvane's duty mode"_s,
    &RunDuty};

// --seed goes with --series, and --pdf-format only with --report.
const CliRegistration report{
    u"report"_s,
    u"report  [STATE] [--request REQ] [--series --seed N] [--language CODE] [--time ISO-TIME]\n"
    u"          [--report FILE.pdf [--pdf-format text|picture]]"_s,
    u"print the report lines of a calculation or series as text, optionally saving its PDF report"_s,
    &RunReport};

// Two usage lines, one per picture kind; only spread requires --seed.
const CliRegistration picture{
    u"picture"_s,
    u"picture stack OUT.png|OUT.svg [STATE] [--request REQ] [--language CODE] [--size WxH]\n"
    u"picture spread OUT.png|OUT.svg [STATE] [--request REQ] --seed N [--language CODE] [--size WxH]"_s,
    u"draw the stack (pallet layer and stack) or the spread of a series as the window's pages show them"_s,
    &RunPicture};

} // namespace
