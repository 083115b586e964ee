#pragma once

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include "MorrowCoreExport.h"

#include <atomic>

// Connection details that belong to no server: the formatter and other text
// tools use them when no real connection is at hand, so that tokenizing,
// splitting, escaping and completion work with a generic dialect. They make
// no client and no canned-query helper.
class MORROWCORE_EXPORT MorrowDummyDBC : public MorrowDBC, public MorrowDBCProtocol {
public:
    MorrowDummyDBC();
    // New details whose shared completion helper has been asked to load.
    static std::shared_ptr<MorrowDummyDBC> make();

    // Whether "#" names temporary tables (and so starts no comment).
    bool tempTablesHaveHashPrefix() const override { return m_tempTablesHaveHashPrefix; }
    void setTempTablesHaveHashPrefix(bool value) { m_tempTablesHaveHashPrefix = value; }

    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    MorrowDatabaseClientClass databaseClientClass() const override;
    QString description() const override;
    QString database() const override;
    QStringList sqlFunctions() const override;
    QStringList sqlKeywords() const override;
    QStringList functionsAndKeywords() const override;
    // One escaper over the fixed keywords, shared like a connector's.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;

    bool doesCompletionNeedParent(const QBAutocompleteEntry& entry) const override;
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList& tablePath,
                                                        QBError* error = nullptr) override;
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;

private:
    std::atomic<bool> m_tempTablesHaveHashPrefix = false;
};
