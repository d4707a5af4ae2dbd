// The number and grade readers: ReadNumber, TryReadInteger and NormalizeGrade.

#include "FuzzCommon.h"

#include "StressErrors.h"
#include "StressNumbers.h"
#include "StressValidation.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the decoding: UTF-8 as files hold it, or raw UTF-16 as a text box.
    const QString text = data[0] & 1 ? FuzzUtf16(data + 1, size - 1) : QString::fromUtf8(FuzzBytes(data + 1, size - 1));

    double value = 0;
    bool isNumber = true;
    try {
        value = ReadNumber(text);
    } catch (const EConvertError &) {
        isNumber = false;
    }
    if (isNumber) {
        if (!std::isfinite(value))
            FuzzBroken("ReadNumber gave a value that is not finite for", text);
        // The written form reads back, except within the last rounding step below the
        // largest double, which 15 digits round up past it ("1.79769313486232E308").
        const QString written = NumberText(value);
        try {
            ReadNumber(written);
        } catch (const EConvertError &) {
            if (std::fabs(value) < 1.79769313486231e308)
                FuzzBroken("NumberText wrote what ReadNumber cannot read:", written);
        }
    }

    qint32 integer = 0;
    if (TryReadInteger(text, integer) && ReadInteger(QString::number(integer)) != integer)
        FuzzBroken("an integer does not read back:", text);

    QString grade;
    NormalizeGrade(text, grade);
    QString again;
    NormalizeGrade(grade, again);
    if (again != grade)
        FuzzBroken("NormalizeGrade is not stable on its own result:", grade);
    return 0;
}
