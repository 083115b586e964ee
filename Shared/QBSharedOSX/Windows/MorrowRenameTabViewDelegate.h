#pragma once

#include "QBSharedExport.h"

#include <QString>

// How the rename form reports to its owner. The owner derives from this and
// from QObject, so the form can hold it weakly.
class QBSHARED_EXPORT MorrowRenameTabViewDelegate {
public:
    virtual ~MorrowRenameTabViewDelegate();
    virtual void onCancel() = 0;
    // The title exactly as entered.
    virtual void onAcceptWithTabTitle(const QString& tabTitle) = 0;
};
