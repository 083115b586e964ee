/*
 * Declares the tree entry of a single index, identified by its schema and index name. The label is
 * set apart from the index name, so code that renames one has to set the other too.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresTreeEntryTableIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresTreeEntryTableIndex"); }
    const QString& schema() const { return m_schema; }
    void setSchema(const QString& schema) { m_schema = schema; }
    const QString& indexName() const { return m_indexName; }
    void setIndexName(const QString& name) { m_indexName = name; }
    QIcon image() const override;
    /* The empty body overrides the base class's handling, so a double click on an index does
       nothing. */
    void onDoubleClicked() override {}
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_indexName;
};
