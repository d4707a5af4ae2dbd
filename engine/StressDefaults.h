#pragma once

class TStressEngine;

// Engine defaults; needs engine.fdm set with its Status table on its row.
void ApplyDefaults(TStressEngine &engine);
