#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

// One database: its schemas, or the four sections directly under it, as the
// connection's schema grouping says.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                                       public QBDatabaseTreeEntryDatbaseProtocol,
                                                                       public QBDatabaseTreeSearchProtocol,
                                                                       public MorrowDatabaseTreeRefreshable {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the schema nodes or the sections.
    QBDatabaseTreeEntryList loadEntriesForDatabase(const std::shared_ptr<MorrowDBC>& details, bool force);
    // The database's schema names, sorted: the completion cache's unless
    // forced, else SHOW SCHEMAS. A failure is reported and gives none.
    static QStringList loadSchemaNames(const std::shared_ptr<MorrowDBC>& details, bool force, QBError* error,
                                       QBDatabaseTreeEntry& runner);
    QMenu* menu(QWidget* parent) override;

    // The searchable objects of the database ({"display", "schema", "objectName", "type"}).
    QList<QVariantMap> fetchSearchEntries(QBError* error);
    qsizetype updateSearchResults(QBError* error);
    QList<QVariantMap> searchResults();
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_databaseName;
};
