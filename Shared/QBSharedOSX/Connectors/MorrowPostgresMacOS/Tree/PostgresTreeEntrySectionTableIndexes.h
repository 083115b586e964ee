/*
 * Declares the folder that sits between a table and its index entries; it carries the schema and
 * table name that its loading needs and that its saved state restores.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>

// The indexes of a table, by name; an index may be dropped.

class MORROWPOSTGRESMACOS_EXPORT PostgresTreeEntrySectionTableIndexes : public QBDatabaseTreeCatalogSection {
public:
    // This text has to match the name under which registerClasses adds the class.
    QString className() const override { return QStringLiteral("PostgresTreeEntrySectionTableIndexes"); }

    const QString& schema() const { return m_schema; }
    void setSchema(const QString& schema) { m_schema = schema; }
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }
    // Travels with the saved state; the index query is built the same way for a table and a view.
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }

    QString displayName() const override;
    QIcon image() const override;
    // True even for a table without indexes, since the children are not known before load has run.
    bool canHaveChildren() const override { return true; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_tableName;
    bool m_isView = false;
};

