// The seed JSON loader of the reference store (TStressData::LoadSeed). A seed it accepts must
// survive a save as the user's table and a load of that file.

#include "FuzzDataset.h"

#include "StressData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TClientDataset table(QStringLiteral("fuzz"));
    try {
        TStressData::LoadSeed(table, QStringLiteral("fuzz"), FuzzBytes(data, size), QStringLiteral("fuzz.json"));
    } catch (const EStressError &) {
        return 0;
    }
    FuzzSaveAndReload(table);
    return 0;
}
