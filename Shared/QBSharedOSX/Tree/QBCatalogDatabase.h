#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

// A database of the server; its details name it.
class QBSHARED_EXPORT QBCatalogDatabase : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBCatalogDatabase"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;
};
