/*
 * Compiles the Q_OBJECT class's moc output together with its empty refresh().
 */
#include "CleanSignals.h"

void CleanSignals::refresh()
{
}

#include "moc_CleanSignals.cpp"
