#pragma once

// The five reference tables of the Corvane program.
class TStressData;
