#pragma once

#include <QtGlobal>

class TStressEngine;

// The five inputs of the GOST 9142-2014 force as the box document carries them.
struct TGost2014Inputs
{
    qint32 StackCount = 0;        // boxes in the stack, n
    double GrossMassKg = 0;       // m, rounded to 0.01 kg
    bool Cutouts = false;
    bool ProductCarries = false;
    bool HighHumidity = false;
};

// The inputs the force below is computed from (same document, same failures).
TGost2014Inputs EngineGost2014Inputs(const TStressEngine &engine);

// GOST 9142-2014 force of the engine's current inputs, N, derived through the same box
// document the GOST calculator companion receives, so that both programs compute the same
// force. `applicable` is false when the product carries the stack (the force is then 0).
// The engine and its store are left as they were (a temporary engine does the work); errors
// of the document builder propagate, an undeterminable packaging mass counts as 0.
double EngineGost2014Load(const TStressEngine &engine, bool &applicable);
