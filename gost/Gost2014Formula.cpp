#include "Gost2014Formula.h"
