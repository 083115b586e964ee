#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

// A schema of a database, holding its "Tables" folder.
class QBSHARED_EXPORT QBCatalogSchema : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBCatalogSchema"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
};
