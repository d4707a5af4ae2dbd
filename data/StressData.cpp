#include "StressData.h"
