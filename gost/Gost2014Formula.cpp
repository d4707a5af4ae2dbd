#include "Gost2014Formula.h"

double Gost2014Force(qint32 n, bool hasCutouts, bool productCarries, bool highHumidity,
                     double grossMassKg)
{
    if (productCarries)
        return 0.0;
    const long double k = hasCutouts ? 0.6L : 3.0L;    // strength margin for the box walls
    const long double k0 = highHumidity ? 1.86L : 1.0L; // storage humidity margin
    const qint64 boxesAbove = qint64(n) - 1;             // boxes pressing on the bottom one
    // stacking force on the bottom box, N
    const long double p = 9.8L * k * k0 * static_cast<long double>(grossMassKg)
                          * static_cast<long double>(boxesAbove);
    return static_cast<double>(p);
}
