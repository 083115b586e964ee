#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

// A table of the catalogue tree; its columns load when it opens.
class QBSHARED_EXPORT QBCatalogTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("QBCatalogTable"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    bool loadEntriesAsync(bool force) override;
    void tableRenamed(const QString& newName) override;
    QMenu* menu(QWidget* parent) override;
    std::optional<QString> dragDropString() const override;
};
