/*
 * Stores the parts of one import as handed in, without checking them. The output file handle stays
 * shared with whoever else holds it. No cancellation flag is set here, so isCancelled() returns
 * false until setCancellation() supplies one that is raised.
 */
#include "ImportHelperSettings.h"

#include <QIODevice>

ImportHelperSettings::ImportHelperSettings(QBImportFieldsAndDataPtr fieldsAndData, bool truncateTable,
                                           QList<QBImportColumnMappingPtr> columnMapping,
                                           QBImportTableModelPtr targetTable, qint64 insertMode, quint64 batchSize,
                                           std::shared_ptr<QIODevice> generateOnlyFileHandle)
    : m_fieldsAndData(std::move(fieldsAndData))
    , m_truncateTable(truncateTable)
    , m_columnMapping(std::move(columnMapping))
    , m_targetTable(std::move(targetTable))
    // Any raw value is kept, as the enumeration's underlying type holds it.
    , m_insertMode(static_cast<SQLBulkInsertMode>(insertMode))
    , m_generateOnlyFileHandle(std::move(generateOnlyFileHandle))
    , m_batchSize(batchSize)
{
}
