#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportFieldsAndData.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <MorrowHelpers/Import/SQLBulkInsertMode.h>

#include <QList>

#include <atomic>
#include <memory>

class QIODevice;

// Everything a connector needs to write one import. Built on the main
// thread, then only read by the import's background work.
class MORROWHELPERS_EXPORT ImportHelperSettings {
public:
    // The insert mode is stored as given, unchecked against the connector's offered modes.
    ImportHelperSettings(QBImportFieldsAndDataPtr fieldsAndData, bool truncateTable,
                         QList<QBImportColumnMappingPtr> columnMapping, QBImportTableModelPtr targetTable,
                         qint64 insertMode, quint64 batchSize, std::shared_ptr<QIODevice> generateOnlyFileHandle);

    const QBImportFieldsAndDataPtr& fieldsAndData() const { return m_fieldsAndData; }
    void setFieldsAndData(const QBImportFieldsAndDataPtr& value) { m_fieldsAndData = value; }
    // Empty the target table before inserting.
    bool truncateTable() const { return m_truncateTable; }
    void setTruncateTable(bool value) { m_truncateTable = value; }
    // In target-column order, skipped ones included.
    const QList<QBImportColumnMappingPtr>& columnMapping() const { return m_columnMapping; }
    void setColumnMapping(const QList<QBImportColumnMappingPtr>& value) { m_columnMapping = value; }
    const QBImportTableModelPtr& targetTable() const { return m_targetTable; }
    void setTargetTable(const QBImportTableModelPtr& value) { m_targetTable = value; }
    SQLBulkInsertMode insertMode() const { return m_insertMode; }
    void setInsertMode(SQLBulkInsertMode value) { m_insertMode = value; }
    // When set, statements are written here (UTF-8, one per line) instead of being run.
    const std::shared_ptr<QIODevice>& generateOnlyFileHandle() const { return m_generateOnlyFileHandle; }
    void setGenerateOnlyFileHandle(const std::shared_ptr<QIODevice>& value) { m_generateOnlyFileHandle = value; }
    // Rows per insert batch; 0 leaves the choice to the bulk inserter.
    quint64 batchSize() const { return m_batchSize; }
    void setBatchSize(quint64 value) { m_batchSize = value; }
    // Set from another thread to stop the run before its next batch; the
    // run then fails as if the source had, and leaves the table as it was.
    void setCancellation(std::shared_ptr<std::atomic<bool>> flag) { m_cancellation = std::move(flag); }
    bool isCancelled() const { return m_cancellation && m_cancellation->load(); }

private:
    QBImportFieldsAndDataPtr m_fieldsAndData;
    bool m_truncateTable;
    QList<QBImportColumnMappingPtr> m_columnMapping;
    QBImportTableModelPtr m_targetTable;
    SQLBulkInsertMode m_insertMode;
    std::shared_ptr<QIODevice> m_generateOnlyFileHandle;
    quint64 m_batchSize;
    std::shared_ptr<std::atomic<bool>> m_cancellation;
};
using ImportHelperSettingsPtr = std::shared_ptr<ImportHelperSettings>;
