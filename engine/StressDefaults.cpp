#include "StressDefaults.h"
