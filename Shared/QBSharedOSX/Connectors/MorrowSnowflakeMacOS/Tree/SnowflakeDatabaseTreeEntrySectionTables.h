#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The tables folder of a database (every schema, names qualified) or of a
// schema (bare names), listed in the order default schema first, then
// schema and name ignoring case.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTables : public QBDatabaseTreeCatalogSection,
                                                                            public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    // None or empty: every schema of the database.
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }

    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& details, QBError* error) override;
    static QBDatabaseTreeEntryList sortTables(const QBDatabaseTreeEntryList& tables);
    // The folder's tables or views from the named query, its schema (none:
    // every schema) written as a literal; the query text for reports.
    static QBDatabaseTreeEntryList listObjects(QBDatabaseTreeEntry& folder, const std::shared_ptr<MorrowDBC>& details,
                                               const QString& parentSchema, const QString& title, bool views,
                                               const QString& operation, QString* queryText, QBError* error);

    bool objectExists(const QStringList& objectPath, qint32 objectType) override;
    QBDatabaseTreeEntryPointer addObject(const QStringList& objectPath, qint32 objectType, bool* alreadyExists) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    QString m_parentSchema;
};
