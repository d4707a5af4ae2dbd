#include "StressNumbers.h"
