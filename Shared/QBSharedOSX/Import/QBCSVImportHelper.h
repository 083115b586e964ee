#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/QBImportRowStream.h>
#include <QBCore/Platform/QBError.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ImportColumnMappingWindowController;
class ImportPanelCSVViewController;
class MorrowDBC;
struct QBOpenPanelOptions;
class QBProgressWindowController;

// What a reader makes of an import file: the column names and the rows,
// each row a list of values in the order of the names. A reading that does
// not hold the file whole keeps only its first rows, NULL markers already
// processed, and says how many rows there are, the column types detected
// over all of them, the warnings, and the stream that reads every row again
// for the import.
struct QBSHARED_EXPORT QBImportSourceData {
    QStringList columnNames;
    QList<QVariantList> rows;
    QBImportRowStreamPtr rowStream;
    qsizetype rowCount = 0;
    QList<QBCSVDataTypeDetectorResult> types;
    QSet<QString> warnings;
};

// Drives the first half of a data import: the user picks a CSV, JSON or XML
// file, it is read on a worker into names and rows, NULL markers become
// NULLs, and the column mapping window opens as a sheet. The finished block
// says how that ended. One helper serves one import; the caller keeps it
// until its finished block has run.
class QBSHARED_EXPORT QBCSVImportHelper : public QObject {
    Q_OBJECT

public:
    // (success, generated script path or empty, error or null)
    using FinishedBlock = std::function<void(bool success, const QString& generatedScriptPath, const QBError& error)>;
    using ProgressBlock = std::function<void(double percent)>;

    static inline const QString errorDomain = QStringLiteral("import");
    static constexpr int warningsDisplayLimit = 512;

    QBCSVImportHelper(std::shared_ptr<MorrowDBC> dbc, QWidget* parentWindow);
    ~QBCSVImportHelper() override;

    // The formats a data file is imported from, declared here once: each
    // menu that starts an import lists the formats it offers in this order,
    // titled by their names, and runs showImportDialog with the chosen one.
    enum class Format { CSV, JSON, XML };
    // The menus that start an import. The server tree's Import submenu
    // offers CSV and JSON (its "From SQL..." runs a script, no import of
    // rows); the SQLite window's Database menu JSON and XML (its tree panel
    // offers CSV); the SQLite tree panel's Table menu every format.
    enum class Menu { ServerTree, SQLiteDatabaseMenu, SQLiteTablePanel };
    static const QList<Format>& formats(Menu menu);
    // The name the menus' titles and the open panel's title give it ("CSV").
    static QString formatName(Format format);
    // The import dialog of the format; the show…ImportDialog of its name.
    void showImportDialog(Format format, const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock);

    void showCSVImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock);
    void showJSONImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock);
    void showXMLImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock);

    // The chosen file, set as soon as the panel is confirmed.
    const QString& importedURL() const { return m_importedURL; }
    QWidget* parentWindow() const { return m_parentWindow; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    QBProgressWindowController* progressWindowController() const;
    ImportColumnMappingWindowController* importTableColumnMappingWindowController() const;
    // Opens the warnings file; the system's default application unless replaced.
    void setOpenFileHandler(std::function<void(const QString& path)> handler) { m_openFile = std::move(handler); }

    // The steps of reading, usable from any thread.

    // Reads the file in the encoding of the options' index (0 or -1: detected)
    // and writes a UTF-8 copy, piece by piece, into the temporary folder.
    static bool prepareTempCSV(const QString& path, int encodingIndex, QString* encoding, QString* tempFile,
                               QBError* error = nullptr);
    // The separator the options' text stands for; "<Auto>" runs the detector on the file.
    static char seperatorForOption(const QString& text, const QString& utf8Path);
    // Streams the UTF-8 file; a malformed line fails with its number.
    static std::optional<QBImportSourceData> readCSV(const QString& utf8Path, char seperator,
                                                     bool firstRowContainsColumnNames, const ProgressBlock& progress,
                                                     QBError* error = nullptr);
    // The first of the two readings of an import: keeps the first rows and
    // detects the types over every row. The stream it returns owns the
    // UTF-8 copy and removes it when it goes; on failure the copy stays the
    // caller's.
    static std::optional<QBImportSourceData> readCSVFirstPass(const QString& utf8Path, char seperator,
                                                             bool firstRowContainsColumnNames,
                                                             bool treatEmptyStringsAsNulls, bool treatNullTextsAsNulls,
                                                             const ProgressBlock& progress, QBError* error = nullptr);
    // Empty names become "Column<position from 1>", dots are dropped.
    static QStringList cleanedColumnNames(const QStringList& names);
    // The objects of a JSON text (one object, or an array of them) are the
    // records; names are their keys as first met, letter case ignored. Read
    // whole, in one pass.
    static std::optional<QBImportSourceData> readJSON(const QString& path, QBError* error = nullptr);
    // Each child element of the root is a record whose attributes are its
    // values. Nothing and a null error when there is no root element. Read
    // whole, in one pass.
    static std::optional<QBImportSourceData> readXML(const QString& path, const ProgressBlock& progress,
                                                     QBError* error = nullptr);
    // The first of the two readings of a JSON or XML import, as the CSV one:
    // the names, the first rows (NULL texts processed), the row count and the
    // types detected over every record; the stream reads the file again for
    // the run and fails when the file changed in between. Failures are
    // readJSON's and readXML's.
    static std::optional<QBImportSourceData> readJSONFirstPass(const QString& path, const ProgressBlock& progress,
                                                              QBError* error = nullptr);
    static std::optional<QBImportSourceData> readXMLFirstPass(const QString& path, const ProgressBlock& progress,
                                                             QBError* error = nullptr);
    // An error of the import's domain with the description.
    static QBError importError(const QString& description);
    // The warnings as the alert shows them: joined with CR LF, cut at 512 characters.
    static QString warningsText(const QSet<QString>& warnings, QString* fullText = nullptr);

    // After reading, on any thread: NULL processing, then the mapping window.
    void importData(const QList<QVariantList>& rows, const QString& sourceTitle, bool treatEmptyStringsAsNulls,
                    const QStringList& columnNames, const std::optional<QStringList>& defaultTablePath,
                    FinishedBlock finishedBlock);
    // The warnings alert when there are warnings, then the mapping window.
    void importData(const QString& sourceTitle, const QStringList& columnNames, bool mapColumnsToIndex,
                    const std::optional<QStringList>& defaultTablePath, bool treatEmptyStringsAsNull,
                    const QList<QVariantList>& rows, const QSet<QString>& warnings, FinishedBlock finishedBlock);

private:
    // The open panel; the chosen file goes on to the road that reads it.
    void chooseFile(const QBOpenPanelOptions& panel, const FinishedBlock& finishedBlock,
                    std::function<void(const QString& path)> chosen);
    void beginReading(const QString& path, const QString& label, bool determinate);
    void endProgressSheet();
    void failWithError(const QBError& error, bool showAlert, const FinishedBlock& finishedBlock, bool callOnWorker);
    // Reads on a worker, which gets values only: a failure (shown in an alert
    // when *showAlert stays true) or the rows go on on the main thread.
    using Reader = std::function<std::optional<QBImportSourceData>(const ProgressBlock& progress, QBError* error,
                                                                   bool* showAlert)>;
    void readThenImport(const QString& sourceTitle, Reader reader, bool treatEmptyStringsAsNulls,
                        const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock);
    void openMappingWindow(const QString& sourceTitle, const QStringList& columnNames, bool mapColumnsToIndex,
                           const std::optional<QStringList>& defaultTablePath, bool treatEmptyStringsAsNull,
                           const QList<QVariantList>& rows, FinishedBlock finishedBlock);

    std::shared_ptr<MorrowDBC> m_dbc;
    QPointer<QWidget> m_parentWindow;
    QPointer<ImportPanelCSVViewController> m_importPanelCSVViewController;
    QPointer<QBProgressWindowController> m_progressWindowController;
    QPointer<ImportColumnMappingWindowController> m_importTableColumnMappingWindowController;
    QString m_importedURL;
    bool m_firstRowContainsColumnNames = false;
    // The CSV panel's choice; JSON and XML imports always read NULL texts as NULL.
    bool m_treatNullTextsAsNulls = true;
    // The chosen file's name without folder and extension.
    QString m_sourceName;
    // The chosen file's name, as the finished import names it.
    QString m_sourceFileName;
    // A CSV file read in two passes: what the first one found, for the mapping window.
    QBImportRowStreamPtr m_rowStream;
    qsizetype m_rowCount = 0;
    QList<QBCSVDataTypeDetectorResult> m_detectedTypes;
    std::function<void(const QString&)> m_openFile;
};
