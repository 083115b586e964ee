// An include that climbs.
#include "../Clean/CleanSignals.h"
