#pragma once

#include "MorrowHelpersExport.h"

#include <QString>
#include <QVariant>

// An object reached by property name, as the panes reach preference objects
// of libraries they do not link. A key path names a property of a property
// ("connectShortcut.keyEquivalent"); an unknown one gives an invalid value
// and is not written.
class MORROWHELPERS_EXPORT QBKeyValueCoding {
public:
    virtual ~QBKeyValueCoding();
    virtual QVariant valueForKeyPath(const QString& keyPath) const = 0;
    virtual void setValueForKeyPath(const QString& keyPath, const QVariant& value) = 0;
};
