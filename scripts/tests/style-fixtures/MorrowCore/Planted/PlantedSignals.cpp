/*
 * refresh has an empty body, so calling it changes no state.
 */
#include "PlantedSignals.h"

void PlantedSignals::refresh()
{
}
