#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>

// A folder listing one kind of catalogue object. A failed first load
// shows one error entry; a failed reload shows what it read.
class MORROWORACLE_EXPORT OracleCatalogSection : public QBDatabaseTreeCatalogSection {
public:
    // "New query", a separator and "Refresh".
    QMenu* menu(QWidget* parent) override;
};
