#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The "Tables" folder of a schema, or of a server without levels.
class QBSHARED_EXPORT QBCatalogFolder : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBCatalogFolder"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_scope;
};
