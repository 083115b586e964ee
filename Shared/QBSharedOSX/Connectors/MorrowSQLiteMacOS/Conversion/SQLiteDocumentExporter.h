#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class ExportImportViewController;
class ExportPanelCSVViewController;
class ExportPanelMySQLViewController;
class ExportPanelObjectiveCViewController;
class QBError;
class QBProgressWindowController;
class QBTableExportProgressWindowController;
class QWidget;
class SQLiteDatabaseConnectionDetails;
class SQLiteDocument;
class SQLiteTable;

// Exports the tables of an open SQLite document: a MySQL script of the
// ticked tables, one CSV, XML or JSON file per ticked table in a chosen
// folder, or a copy of the whole database. One exporter per command; each
// operation starts from the main thread with a panel on the document's
// window. Table rows come from the document's working copy through the
// connection pool, on a global queue; the last steps come back to the main
// thread and do nothing once the exporter is gone.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentExporter : public QObject {
    Q_OBJECT

public:
    using Table = std::shared_ptr<SQLiteTable>;
    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;

    // What an export reads of its document, each when asked.
    class MORROWSQLITEMACOS_EXPORT Source {
    public:
        virtual ~Source();
        // The working copy's connection details.
        virtual Dbc dbc() const = 0;
        // Every table and view as last loaded, in the document's order.
        virtual QList<Table> tables() const = 0;
        virtual QWidget* windowForSheet() const = 0;
        // The document shows the export's progress sheet as its own.
        virtual void setProgressWindowController(QBProgressWindowController* controller) = 0;
        virtual QString tempDatabasePath() const = 0;
        // The user's file.
        virtual QString filePath() const = 0;
    };

    explicit SQLiteDocumentExporter(SQLiteDocument* document, QObject* parent = nullptr);
    explicit SQLiteDocumentExporter(std::shared_ptr<Source> source, QObject* parent = nullptr);
    ~SQLiteDocumentExporter() override;

    // The document window's export commands ("onExportMySQL", "onExportCSV",
    // "onExportXML", "onExportJson", "onExportSQLite2"): a new exporter,
    // owned by the document until its export ends, runs the command.
    static void exportForDocument(SQLiteDocument* document, const QByteArray& action);

    SQLiteDocument* document() const;
    const std::shared_ptr<Source>& source() const { return m_source; }
    // Read from the document when asked.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc() const;
    QList<Table> tables() const;
    QWidget* windowForSheet() const;

    // The table selected in the document's outline, when the outline's
    // selection is a table; the exports then start with only it ticked.
    void setSelectedTable(const Table& table) { m_selectedTable = table; }
    const Table& selectedTable() const { return m_selectedTable; }

    QBProgressWindowController* progressWindowController() const;
    void setProgressWindowController(QBProgressWindowController* controller);

    // The options panel of the running export; null once its panel closed.
    ExportPanelCSVViewController* exportPanelCSVViewController() const;
    ExportPanelMySQLViewController* exportPanelMySQLViewController() const;
    ExportPanelObjectiveCViewController* exportPanelObjectiveCViewController() const;

    void onExportMySQL();
    void onExportCSV();
    void onExportXML();
    void onExportJson();
    // Copies the whole database, as last written, to a chosen file.
    void onExportSQLite3();
    // No SQLite 2 library is available here: says so instead of exporting.
    void onExportSQLite2();

    // Lists every table; with a table selected only it starts ticked
    // (names compared ignoring case), else all of them.
    void prepareExportCheckboxs(ExportImportViewController* panel) const;
    // Column names and rows of one table; false with the error when the
    // table cannot be read, so no file is written from missing data.
    bool dataForTableExport(const Table& table, QList<QVariantList>* rows, QStringList* headers,
                            QBError* error = nullptr) const;

Q_SIGNALS:
    // The export ended (after its sheet ended and its files were shown),
    // or was cancelled at its panel.
    void exportFinished();

private:
    enum class Format { CSV, XML, JSON };
    struct CSVOptions {
        QChar separator = u',';
        bool headers = true;
        bool nullAsEmpty = false;
    };

    void exportFolder(Format format);
    void runFolderExport(Format format, const QString& folder, const QList<Table>& tables, const CSVOptions& options);
    void finishFolderExport(const QStringList& files, const QList<QBError>& errors);
    void runMySQLExport(const QString& path, const QList<Table>& tables, bool drop, bool create, bool insert);
    void runSQLite3Copy(const QString& path);
    QBTableExportProgressWindowController* beginProgress(const QString& label);
    void endProgress();
    void showError(const QBError& error);
    static void revealFiles(const QStringList& files);
    QList<Table> tickedTables(const QList<int>& states) const;

    QPointer<SQLiteDocument> m_document;
    std::shared_ptr<Source> m_source;
    Table m_selectedTable;
    QPointer<QBProgressWindowController> m_progressWindowController;
    QPointer<ExportPanelCSVViewController> m_exportPanelCSVViewController;
    QPointer<ExportPanelMySQLViewController> m_exportPanelMySQLViewController;
    QPointer<ExportPanelObjectiveCViewController> m_exportPanelObjectiveCViewController;
};
