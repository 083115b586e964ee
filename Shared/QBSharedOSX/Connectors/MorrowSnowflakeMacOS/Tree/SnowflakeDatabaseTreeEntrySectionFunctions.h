/*
 * Declares one folder class that serves both functions and procedures, told apart by a type
 * number. The parent schema and the type should be set before loading, since load() passes both to
 * the query helper. Loading itself is driven by the catalog section base class, which calls back
 * into load() and finisher().
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The functions (type 0) or procedures (type 1) folder of a database or schema.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override;
    bool hasMenu() override { return true; }
    const QString& parentSchema() const { return m_parentSchema; }
    // An empty schema stands for the whole database and makes the leaves show their schema.
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }
    qint32 programmabilityType() const { return m_type; }
    void setProgrammabilityType(qint32 type) { m_type = type; }

    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& details, QBError* error) override;
    // Static, as it needs nothing from the folder: the default schema is handed in.
    static QBDatabaseTreeEntryList sortFunctions(const QBDatabaseTreeEntryList& functions, const QString& defaultSchema);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    QString m_parentSchema;
    // Defaults to 0, so a folder that was given no type lists functions.
    qint32 m_type = 0;
};
