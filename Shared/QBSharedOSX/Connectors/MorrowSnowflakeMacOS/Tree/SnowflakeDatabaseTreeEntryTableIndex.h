/*
 * Declares the tree entry for one index of a table: the three names that identify it, its icon and
 * menu, and the pair of overrides that carry those names through a saved tree state.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryTableIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryTableIndex"); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    QString schema;
    QString tableName;
    QString indexName;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
