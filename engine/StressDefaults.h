#pragma once

class TStressEngine;

// Engine defaults: every text, choice, flag and position slot to its default,
// box size, flute height and pallet from the Status row of engine.fdm, then the layer
// count, the flute profile and the currency name derived from them. Needs engine.fdm set
// with its Status table standing on its row. Nothing else of the engine is touched.
void ApplyDefaults(TStressEngine &engine);
