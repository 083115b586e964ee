#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationMenuItemProtocol.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>

// A separator, both between registered entries and among an entry's menu
// entries. Readers recognise it by its class, never by its texts.
class MORROWHELPERS_EXPORT MorrowConnectionRegistrationSeperator : public MorrowConnectionRegistrationObject,
                                                                   public MorrowConnectionRegistrationMenuItemProtocol {
public:
    // Root-object classes, "<Menu>", no sample helper, no menu entries.
    MorrowConnectionRegistrationSeperator();

    // The empty text.
    QString title() const override { return QString(); }
    // "noop".
    MorrowSelector action() const override;
    void noop() const {}
};
