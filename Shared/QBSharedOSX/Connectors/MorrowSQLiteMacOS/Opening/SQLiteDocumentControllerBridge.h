#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLite/Opening/MorrowSQLiteDocumentController.h>

// The application's shared document controller as the SQLite file opener
// sees it; without one, no document and nothing made.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentControllerBridge : public MorrowSQLiteDocumentController {
public:
    QList<QObject*> documents() const override;
    void newDocument() override;
    QObject* currentDocument() const override;
};
