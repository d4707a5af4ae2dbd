#pragma once

class TStressEngine;

// GOST 9142-2014 force of the engine's current inputs, N, derived through the same box
// document the GOST calculator companion receives, so that both programs compute the same
// force. `applicable` is false when the product carries the stack (the force is then 0).
// The engine and its store are left as they were (a temporary engine does the work); errors
// of the document builder propagate, an undeterminable packaging mass counts as 0.
double EngineGost2014Load(const TStressEngine &engine, bool &applicable);
