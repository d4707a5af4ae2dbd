// Trenova's reader of selected-box documents (ReadSelectedBox), in the locales whose
// decimal mark it writes.

#include "FuzzCommon.h"

#include "UTrenovaBox.h"
#include "UTrenovaCalc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Built once: the C locale, Russian and US English.
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia),
                                      QLocale(QLocale::English, QLocale::UnitedStates)};
    // The first byte picks the locale; the rest is the document.
    const QLocale &locale = locales[data[0] % 3];
    try {
        const std::optional<TSelectedBox> box = ReadSelectedBox(FuzzBytes(data + 1, size - 1), locale);
        // A document without a stack count passes; a count it carries must be at least one.
        if (box && box->StackCount && *box->StackCount < 1)
            FuzzBroken("a stack count below one was accepted");
    } catch (const ETrenovaError &) {
    }
    return 0;
}
