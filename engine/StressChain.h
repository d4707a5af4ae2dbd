#pragma once

#include <QtGlobal>

class TStressEngine;

// Steps of the strength chain that the engine's operations and the series share, so that both
// compute with the same operations in the same order.

// McKee box compression from the edge crush (the last step of McKee), N.
double McKeeFromEct(double ect, double l, double b, double WCRD);
// Box performance from the laboratory compression (the steps of BoxPerf after LabComp), N.
double BoxPerfFromLab(TStressEngine &engine, double lab, qint32 st, quint8 il, double fg, double hm, double ps,
                      double oh, double prs);
