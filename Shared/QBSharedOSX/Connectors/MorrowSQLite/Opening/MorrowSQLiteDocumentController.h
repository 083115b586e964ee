#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>

class QObject;

// The application's shared document controller, as the opening of a database
// file sees it. The window library installs the real one at start-up
// (MorrowSQLiteHelper::setSharedDocumentController); this library never
// links a window class.
class MORROWSQLITE_EXPORT MorrowSQLiteDocumentController {
public:
    virtual ~MorrowSQLiteDocumentController();

    // The open documents, in order.
    virtual QList<QObject*> documents() const = 0;
    // Makes a new untitled main-window document.
    virtual void newDocument() = 0;
    // The document of the active window, or null.
    virtual QObject* currentDocument() const = 0;
};
