#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QString>

class QWidget;

// A bottom designer of the Schema tab that fills the tab's header: its title
// and its own buttons.
class MORROWSQLITEMACOS_EXPORT TabHeaderConfigurable {
public:
    virtual ~TabHeaderConfigurable();
    virtual QString viewTitle() const = 0;
    // May be null.
    virtual QWidget* accessoryView() const = 0;
    // Whether the header shows the accessory view now (a designer may hide
    // its buttons, as for Access documents).
    virtual bool showsAccessoryView() const { return true; }
};

