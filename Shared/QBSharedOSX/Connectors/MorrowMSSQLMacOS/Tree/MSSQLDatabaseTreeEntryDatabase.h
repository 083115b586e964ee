#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

struct MorrowMetadataObject;

// One database; its sections are Tables, Views and Programmability.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                               public QBDatabaseTreeEntryDatbaseProtocol,
                                                               public QBDatabaseTreeSearchProtocol,
                                                               public MorrowDatabaseTreeRefreshable {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    bool userHasAccess() const { return m_userHasAccess; }
    void setUserHasAccess(bool value) { m_userHasAccess = value; }
    bool isOffline() const { return m_isOffline; }
    void setIsOffline(bool value) { m_isOffline = value; }

    QString details() const override { return m_isOffline ? QStringLiteral("offline") : QString(); }
    double tableCellHeight() const override { return m_isOffline ? 26 : 19; }
    QString tableCellIdentifier() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return !m_isOffline; }
    bool hasMenu() override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // Makes the sections at once; answers false.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadEntriesForDatabase();
    QMenu* menu(QWidget* parent) override;

    // The searchable objects of the database ({"display", "schema",
    // "objectName", "type"}), none without access; on a client of its own.
    QList<QVariantMap> fetchSearchEntries(QBError* error);
    qsizetype updateSearchResults(QBError* error);
    QList<QVariantMap> searchResults();
    bool answersTreeEntryForMetadataObject() const override { return true; }
    // A hit of the metadata store as a tree entry below this database.
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    // The hits among the cached objects below a copy of this database; null when none.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    // A copy holding search hits, which never loads and offers no refresh.
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_databaseName;
    bool m_userHasAccess = false;
    bool m_isOffline = false;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
