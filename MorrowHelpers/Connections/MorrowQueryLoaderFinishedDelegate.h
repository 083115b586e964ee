#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

class QBError;
class QBQueryLoader;

// The listener of an asynchronous query-text loader. Called on the loader's
// background queue, once per load; adopters that touch the interface move to
// the main thread themselves.
class MORROWHELPERS_EXPORT MorrowQueryLoaderFinishedDelegate {
public:
    virtual ~MorrowQueryLoaderFinishedDelegate();
    // The loader produced the text (adopters forward to the form below with false).
    virtual void queryLoader(QBQueryLoader* loader, const QString& loadedQuery) = 0;
    // The same, saying whether the text should go through the SQL formatter.
    virtual void queryLoader(QBQueryLoader* loader, const QString& loadedQuery, bool shouldFormat) = 0;
    // The loader failed.
    virtual void queryLoader(QBQueryLoader* loader, const QBError& error) = 0;
};
