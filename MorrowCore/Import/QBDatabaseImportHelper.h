#pragma once

#include "MorrowCoreExport.h"

#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportFieldsAndData.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ImportHelperSettings;
class MorrowDBC;
class QBError;

// The connector side of a data import. The base prepares CSV rows and runs an
// import: maps the source rows through the import engine, optionally empties
// the target table and hands the rows to the connector's bulk inserter on a
// pooled client. Each connector subclasses it for its table list, its type
// names and its new-table model.
class MORROWCORE_EXPORT QBDatabaseImportHelper {
public:
    using ProgressBlock = std::function<void(double percent, const std::optional<QString>& label)>;
    using ImportProgressBlock = std::function<void(double percent, const QString& label)>;

    static inline const QString errorDomain = QStringLiteral("QBDatabaseImportHelper");
    static inline const QString importQueryIdentifier = QStringLiteral("QBDatabaseImportHelper:doImportWithMappings:");

    // The subclass keeps a copy of the details; the base ignores them.
    explicit QBDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    virtual ~QBDatabaseImportHelper();

    // Fits every row to the header's width (short rows padded with empty
    // texts, values past it dropped, with a warning when warnings are
    // collected), turns empty texts into NULL when asked and, unless told
    // not to, the texts NULL and <NULL> (any case) into NULL placeholders. Rows are processed on
    // several threads; progress (percent, no label) comes from those threads.
    // Warnings count rows from firstPosition, for rows that continue others.
    static QList<QVariantList> processNullsInCSV(const QList<QVariantList>& rows, bool treatEmptyStringsAsNulls,
                                                 quint64 expectedColumnCount, QSet<QString>* warnings,
                                                 const ProgressBlock& progressBlock,
                                                 bool treatNullTextsAsNulls = true, qsizetype firstPosition = 0);

    // The same for rows that one thread fits in place, warnings left out;
    // for rows read in pieces on several threads already.
    static void processNullsInRows(QList<QVariantList>& rows, bool treatEmptyStringsAsNulls,
                                   quint64 expectedColumnCount, bool treatNullTextsAsNulls);

    // Runs the import on the calling thread (never the main thread); a null
    // error on success.
    QBError doImport(const std::shared_ptr<MorrowDBC>& dbc, const ImportHelperSettings& settings,
                     const ImportProgressBlock& progressBlock);

    // The target rows of the mappings that are not skipped, their target
    // column names appended to columnsToInsert; nothing (and the engine's
    // error) when the mapping failed. indexLookup is left as it is.
    std::optional<QList<QVariantList>> mappedDataFrom(const QList<QBImportColumnMappingPtr>& mappings,
                                                      const QBImportFieldsAndDataPtr& fieldsAndData,
                                                      QStringList& columnsToInsert, QVariantMap& indexLookup,
                                                      QBError* error = nullptr);

    // Connector operations; the base stops the process.
    virtual QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused);
    // One type name of the dialect per detected column, in order.
    virtual QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types);
    virtual QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path);
    // What the import sheet says before an import into the table whose
    // failure the engine cannot undo (nothing where it can); blocks on the
    // catalogue, never on the main thread.
    virtual std::optional<QString> rollbackWarningForTable(const QStringList& tablePath);
    // The statement that empties the import's target table (its escaped
    // path given) when the settings ask for it: "DELETE FROM %1;".
    virtual QString emptyTableStatement(const QString& escapedTable) const;

protected:
    // Appends one catalogue column to tables read in rows grouped by table:
    // a new [schema, table] model unless the row continues the last one
    // (both compared ignoring case).
    static void appendImportColumn(QList<QBImportTableModelPtr>& tables, const QString& schema, const QString& table,
                                   const QString& column, const QString& typeDisplay, bool allowsNulls,
                                   bool isPrimaryKey);
};
