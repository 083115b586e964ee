#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

#include <QVariantMap>

#include <memory>

class QBSemaphore;
struct MorrowMetadataObject;

// The root of one Oracle connection: "alias (user)" with the server's version
// as its detail line, and the schemas, or the four sections directly, as the
// connection's schema grouping says. It keeps the connection's searchable
// objects fresh in the search cache and answers the tree's search from them.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryServer : public MorrowDatabaseTreeEntryServerRoot,
                                                          public QBDatabaseTreeSearchProtocol,
                                                          public QBDatabaseTreeEntryServerProtocol {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryServer"); }
    void customInit() override;
    QString displayName() const override;
    QString details() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    // The details' database (the SID or service name).
    QStringList allDatabaseNames() const override;
    // Takes the server version, when the details know it, as the detail line.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;

    // True only when a load of the root already runs.
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: schema nodes or the sections.
    QBDatabaseTreeEntryList loadFirstLevel(const std::shared_ptr<MorrowDBC>& dbc);
    // The non-system schemas, sorted; a failure is reported and logged.
    QStringList loadSchemaNames(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadSchemasNodes(const QStringList& names);

    // The search cache's entries ("objectSchema", "objectName", "type").
    void beginLoadingSearchResults(bool force);
    bool updateSearchEntries(bool force, QBError* error);
    QList<QVariantMap> searchResults();
    bool updateSearchResults(const QList<QVariantMap>& entries);

    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) override;
    // The cached objects matching the search below a new root; null when none.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;

private:
    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;
};
