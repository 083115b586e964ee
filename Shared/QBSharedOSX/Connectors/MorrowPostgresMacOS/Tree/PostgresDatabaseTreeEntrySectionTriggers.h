#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>

// The triggers of a table; a trigger opens to the function it runs.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySectionTriggers : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySectionTriggers"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySectionTriggers> create(const QString& parentSchema);

    const QString& schema() const { return m_schema; }
    void setSchema(const QString& schema) { m_schema = schema; }
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }
    const QString& parentSchema() const { return m_parentSchema; }

    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The routine an action statement runs: the name after FUNCTION or
    // PROCEDURE (any case; comments skipped), as its parts without quotes,
    // [schema, name] or [name]; none when the statement names none.
    static std::optional<QStringList> procedureOrFunctionFromScript(const QString& statement, const std::shared_ptr<MorrowDBC>& dbc);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // The error entry in place of the list; a full list sorted by name on the main thread.
    QBDatabaseTreeLoading::Finish finisher() const override;

private:
    QString m_schema;
    QString m_tableName;
    QString m_parentSchema;
};

