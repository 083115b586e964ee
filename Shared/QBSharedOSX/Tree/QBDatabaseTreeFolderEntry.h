#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

// A folder of a connector's tree: the folder image and children to load.
class QBSHARED_EXPORT QBDatabaseTreeFolderEntry : public QBDatabaseTreeEntry {
public:
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
};
