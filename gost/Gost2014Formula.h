#pragma once

#include <QtGlobal>

// Compression force a box must withstand in a stack under GOST 9142-2014, N.
//   n                 boxes in the stack, the bottom box included (n = 1 gives 0, n = 0 a negative force)
//   hasCutouts        the box has die-cut elements along its height (K = 0.6, else K = 3.0)
//   productCarries    the packed product itself carries the stack: the force is then 0
//   highHumidity      storage at 75-80 % relative humidity (K0 = 1.86, else K0 = 1.0)
//   grossMassKg       gross mass of one packed box (packaging and product), kg
// P = 9.8 * K * K0 * m * (n - 1), multiplied in this order in extended precision.
// Pure; raises nothing.
double Gost2014Force(qint32 n, bool hasCutouts, bool productCarries, bool highHumidity,
                     double grossMassKg);
