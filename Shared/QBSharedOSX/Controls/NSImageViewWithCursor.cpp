/*
 * Builds the label with mouse tracking on, so move events arrive without a button held.
 */
#include "Controls/NSImageViewWithCursor.h"

NSImageViewWithCursor::NSImageViewWithCursor(QWidget* parent)
    : QLabel(parent)
{
    setMouseTracking(true);
}

#include "moc_NSImageViewWithCursor.cpp"
