#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportRowStream.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>

#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class MorrowCreateTableWindowController;
class MorrowDBC;
class MorrowEscapingProtocol;
class QBDatabaseImportHelper;
class QBError;

// One row of the mapping table: the mapping's position and the mapping.
struct ImportMappingRow {
    qsizetype id;
    QBImportColumnMappingPtr mapping;
};

// The model of the import mapping sheet: where the source rows go (an
// existing table or a new one proposed from the data), how each source field
// maps onto a target column, and the run that imports the rows or writes
// them as a script. Lives on the main thread; background jobs hold it weakly.
// Every change is announced by changed().
class QBSHARED_EXPORT ImportColumnMappingViewModel : public QObject {
    Q_OBJECT

public:
    struct SourceDisplay {
        QString prefix;
        QString fieldName;
        bool isExpression = false;
    };
    using CreateTableCompletion = std::function<void(int response)>;
    using PresentCreateTableSheet = std::function<void(MorrowCreateTableWindowController*, CreateTableCompletion)>;

    static inline const QString newTableID = QStringLiteral("__new_table__");
    static inline const QString skipEntry = QStringLiteral("<SKIP>");
    // Progress of a small import stays up a second rather than flash by; a
    // large one shows long enough and is not made to wait.
    static constexpr qsizetype smallImportRows = 10000;
    static double minimumProgressSeconds(qsizetype rows) { return rows <= smallImportRows ? 1.0 : 0.0; }

    ImportColumnMappingViewModel(const QString& importSourceTitle, const QStringList& columnNames,
                                 QObject* parent = nullptr);
    ~ImportColumnMappingViewModel() override;

    // Set before the sheet is shown.
    const QString& importSourceTitle() const { return m_importSourceTitle; }
    const QStringList& possibleDataFieldNames() const { return m_possibleDataFieldNames; }
    bool treatEmptyStringsAsNull() const { return m_treatEmptyStringsAsNull; }
    void setTreatEmptyStringsAsNull(bool value) { m_treatEmptyStringsAsNull = value; }
    // Whether the rows' NULL and <NULL> texts were read as NULL; when not,
    // type detection takes them for texts.
    bool treatNullTextsAsNull() const { return m_treatNullTextsAsNull; }
    void setTreatNullTextsAsNull(bool value) { m_treatNullTextsAsNull = value; }
    bool canMapToColumnIndex() const { return m_canMapToColumnIndex; }
    void setCanMapToColumnIndex(bool value) { m_canMapToColumnIndex = value; }
    const QList<QVariantList>& dataRows() const { return m_dataRows; }
    void setDataRows(const QList<QVariantList>& rows) { m_dataRows = rows; }
    // A source read in two passes: dataRows() holds its first rows, the
    // stream reads all rowCount of them again for the run, and the types
    // were detected over every row by the first pass.
    const QBImportRowStreamPtr& rowStream() const { return m_rowStream; }
    void setRowStream(QBImportRowStreamPtr stream, qsizetype rowCount, QList<QBCSVDataTypeDetectorResult> types)
    {
        m_rowStream = std::move(stream);
        m_streamRowCount = rowCount;
        m_detectedTypes = std::move(types);
    }
    const std::shared_ptr<MorrowDBC>& dbConnectionDetails() const { return m_dbConnectionDetails; }
    void setDbConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) { m_dbConnectionDetails = dbc; }
    const QStringList& defaultTablePath() const { return m_defaultTablePath; }
    void setDefaultTablePath(const QStringList& path) { m_defaultTablePath = path; }
    // The name of the source file without its folder and extension: a table
    // of that name is chosen when the default path names none, else the new
    // table, which the create-table sheet then proposes under this name.
    const QString& sourceName() const { return m_sourceName; }
    void setSourceName(const QString& name) { m_sourceName = name; }

    // Published state.
    bool isLoadingTables() const { return m_isLoadingTables; }
    bool isLoadingTypes() const { return m_isLoadingTypes; }
    const QList<QBImportTableModelPtr>& tables() const { return m_tables; }
    const QString& selectedTableID() const { return m_selectedTableID; }
    // The picker writes it; onTableSelectionChanged follows.
    void setSelectedTableID(const QString& id);
    const QList<QBImportColumnMappingPtr>& columnMappings() const { return m_columnMappings; }
    const QBImportTableModelPtr& creationTable() const { return m_creationTable; }
    bool truncateBeforeImport() const { return m_truncateBeforeImport; }
    void setTruncateBeforeImport(bool value);
    const QString& batchSizeString() const { return m_batchSizeString; }
    void setBatchSizeString(const QString& value);
    int insertModeIndex() const { return m_insertModeIndex; }
    void setInsertModeIndex(int value);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // Read from the catalogue for the selected table: its import cannot be
    // undone if it fails (nothing when it can).
    const std::optional<QString>& rollbackWarning() const { return m_rollbackWarning; }
    void setErrorMessage(const std::optional<QString>& message);
    qint64 mappingVersion() const { return m_mappingVersion; }
    // After a change made inside a mapping or column object.
    void raiseMappingVersion();
    bool isImporting() const { return m_isImporting; }
    double importProgress() const { return m_importProgress; }
    const QString& importProgressTitle() const { return m_importProgressTitle; }
    const QString& importProgressLabel() const { return m_importProgressLabel; }

    const QBImportTableModelPtr& selectedTable() const { return m_selectedTable; }
    const QString& generatedSQLURL() const { return m_generatedSQLURL; }
    void setOnComplete(std::function<void(int response)> onComplete) { m_onComplete = std::move(onComplete); }
    void setPresentCreateTableSheet(PresentCreateTableSheet present) { m_presentCreateTableSheet = std::move(present); }
    qint64 availableInsertModes() const { return m_availableInsertModes; }

    // Derived.
    bool isNewTableSelected() const { return m_selectedTableID == newTableID; }
    bool isExistingTableSelected() const { return !isNewTableSelected() && m_selectedTable != nullptr; }
    bool supportsInsertModes() const;
    QStringList insertModeOptions() const;
    qsizetype rowCount() const { return m_rowStream ? m_streamRowCount : m_dataRows.size(); }
    QList<ImportMappingRow> rows() const;
    QStringList targetColumnNames() const;

    // Actions of the view.
    void onAppear();
    void onTableSelectionChanged();
    void setMappingTarget(const QBImportColumnMappingPtr& mapping, const std::optional<QString>& columnName);
    void setAllNulls(bool allowsNull);
    SourceDisplay sourceDisplay(const QBImportColumnMappingPtr& mapping) const;
    void performImport();
    void generateScript();
    // Ends the sheet; a run under way stops before its next batch and leaves
    // the table as it was.
    void cancel();

    // A name lower-cased without spaces and underscores.
    static QString nameKey(const QString& name);
    // Digits with at most one sign; anything else (and negatives) is 0.
    static quint64 parsedBatchSize(const QString& text);
    // One text per column of the table (none for "<skip>"), then the primary key.
    static QStringList columnDefinitions(const QBImportTableModel& table, const MorrowEscapingProtocol& escaper);

Q_SIGNALS:
    void changed();

private:
    void loadTargetTables();
    void selectDefaultTable();
    void loadCreationTable();
    void updateSelectedTable();
    void loadRollbackWarning();
    void autoMapColumns();
    void assignColumn(const QBImportColumnMappingPtr& mapping, const QBImportTableColumnModelPtr& column);
    void createTableThenImport(const QBImportTableModelPtr& table);
    // createdTable: the path of the table made for this import, dropped
    // again when the import fails.
    void startImport(const QBImportTableModelPtr& table, bool generateOnly, const QStringList& createdTable = {});
    void finishImport(const QBError& error, const QStringList& droppedTable = {});

    QString m_importSourceTitle;
    QStringList m_possibleDataFieldNames;
    bool m_treatEmptyStringsAsNull = false;
    bool m_treatNullTextsAsNull = true;
    bool m_canMapToColumnIndex = false;
    QList<QVariantList> m_dataRows;
    QBImportRowStreamPtr m_rowStream;
    qsizetype m_streamRowCount = 0;
    std::optional<QList<QBCSVDataTypeDetectorResult>> m_detectedTypes;
    std::shared_ptr<MorrowDBC> m_dbConnectionDetails;
    QStringList m_defaultTablePath;
    QString m_sourceName;

    bool m_isLoadingTables = true;
    bool m_isLoadingTypes = false;
    QList<QBImportTableModelPtr> m_tables;
    QString m_selectedTableID = newTableID;
    QList<QBImportColumnMappingPtr> m_columnMappings;
    QBImportTableModelPtr m_creationTable;
    bool m_truncateBeforeImport = false;
    QString m_batchSizeString = QStringLiteral("Automatic");
    int m_insertModeIndex = 0;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_rollbackWarning;
    // The selection the warning being read is for.
    qint64 m_rollbackWarningRequest = 0;
    qint64 m_mappingVersion = 0;
    bool m_isImporting = false;
    double m_importProgress = 0;
    QString m_importProgressTitle;
    QString m_importProgressLabel;

    QBImportTableModelPtr m_selectedTable;
    QString m_generatedSQLURL;
    std::function<void(int)> m_onComplete;
    // The run under way's stop flag.
    std::shared_ptr<std::atomic<bool>> m_runCancelled;
    // Cancelled into a table that cannot roll back: the sheet ends when the run has stopped.
    bool m_waitsForCancelledRun = false;
    // A cancelled run's report of the rows that stayed is shown: closing it ends the sheet.
    bool m_endsAfterReport = false;
    PresentCreateTableSheet m_presentCreateTableSheet;
    std::shared_ptr<QBDatabaseImportHelper> m_importHelper;
    qint64 m_availableInsertModes = 0;
};
