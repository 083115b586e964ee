/*
 * Declares the node of one table index, a plain holder of table path and index name that also
 * serves as the argument of the drop action.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWMYSQLMACOS_EXPORT MySQLTreeEntryTableIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLTreeEntryTableIndex"); }
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    const QString& indexName() const { return m_indexName; }
    void setIndexName(const QString& name) { m_indexName = name; }
    /* The label is the index name itself, so renaming through setIndexName() changes what the tree
       shows. */
    QString displayName() const override { return m_indexName; }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    /* Needed along with the name because MySQL index names are unique only within a table: two
       tables can each have an index called "idx_name". */
    QStringList m_tablePath;
    QString m_indexName;
};
