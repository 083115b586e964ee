#pragma once

#include "MorrowHelpersExport.h"

class QAbstractButton;

// A button that draws only its label: no border, background or pressed
// look, and the whole label takes clicks.
struct MORROWHELPERS_EXPORT NoBorderButtonStyle {
    void apply(QAbstractButton* button) const;
};

// A bordered button that is filled with the accent colour while prominent.
struct MORROWHELPERS_EXPORT ConditionalButtonStyle {
    bool isProminent = false;
    void apply(QAbstractButton* button) const;
};
