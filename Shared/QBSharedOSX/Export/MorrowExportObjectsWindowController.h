#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Export/MorrowExportObjectsModel.h>
#include <QBSharedOSX/Export/MorrowExportProgressWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <MorrowCore/Export/MorrowExportObjectLogic.h>
#include <MorrowCore/Export/MorrowExportableEntry.h>
#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QPointer>
#include <QStringConverter>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class MorrowDBC;
class MorrowExportObjectSettings;
class MorrowExportProgressWindowController;
class QAbstractButton;
class QBError;
class QCheckBox;
class QComboBox;
class QIODevice;
class QLabel;
class QScrollArea;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

// Exports chosen objects of one connection as an SQL script: the entry list
// grouped by type (from the connector's "List_ExportableDatabaseEntries"
// query), four content options, and a destination: one file (plain, zip or
// gzip), one file per object under a folder, the clipboard or a new query
// tab. Each object's text comes from the connector's exporter for its type.
// The run writes through save files and a staging step, so a failed or
// cancelled export leaves no partial file. Main thread; the entry load and
// the run work on the global queue.
class QBSHARED_EXPORT MorrowExportObjectsWindowController : public QBWindowController {
    Q_OBJECT

public:
    enum Compression { NoCompression = 0, ZipCompression = 1, GzipCompression = 2 };
    // Opens a finished script as a query tab; the application sets it (the
    // default asks the desktop).
    using DocumentOpener = std::function<void(const QString& path)>;
    static void setDocumentOpener(DocumentOpener opener);
    static void openDocument(const QString& path);
    // The product's address in the script header.
    static inline const QString productAddress = QStringLiteral("https://morrowbench.app");

    MorrowExportObjectsWindowController(std::optional<MorrowExportWizardDefaultSelectionObject> defaultSelection,
                                        QList<MorrowExportObjectMapping> mappers, QWidget* parent = nullptr);
    ~MorrowExportObjectsWindowController() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) { m_dbc = dbc; }

    // Once, when first shown (or called by the opener): the file destination,
    // the "Exporting from" line and the entry load.
    void loadWindow();
    void updateServerDatabaseDisplay();

    // Actions.
    void onCancel();
    void onNext();
    void onToggleExport(QAbstractButton* sender);
    void onToggleExportFileForEachEntry();
    void onToggleIncludeInserts();
    void checkBoxAction(const QModelIndex& index);

    // Steps.
    void saveToSingleFile();
    void saveToMultipleFiles();
    void loadDatabaseExportables();
    // Worker: the groups of the entry query's rows (empty, with the error, on failure).
    static QList<MorrowExportGroup> actualLoadEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error = nullptr);
    void initializeDefaultSelection();

    // The run. The destination is the script file, or the root folder when
    // every entry gets a file of its own; onFinished runs on the main thread
    // after a complete run only. A run with no entry chosen fails with the
    // reason (the list could not be read, or holds nothing) and writes nothing.
    void startExport(const QString& destination, bool fileForEachEntry, std::function<void()> onFinished);
    static void writeHeader(QIODevice* fileHandle, QStringConverter::Encoding encoding);
    std::shared_ptr<MorrowExportObjectLogic>
    exporterForObjectType(const QString& objectType, const QStringList& objectPath,
                          const std::shared_ptr<MorrowExportObjectSettings>& settings,
                          const MorrowExportObjectLogic::ProgressBlock& progressBlock) const;

    // State.
    const QList<MorrowExportGroup>& possibleSelectionArray() const { return m_model->groups(); }
    std::set<MorrowExportableEntryPtr>& selectedEntries() { return m_model->selectedEntries(); }
    const std::optional<MorrowExportWizardDefaultSelectionObject>& defaultSelection() const { return m_defaultSelection; }
    const QList<MorrowExportObjectMapping>& exportTypeMappers() const { return m_exportTypeMappers; }
    MorrowExportObjectsModel* model() const { return m_model; }
    MorrowExportProgressWindowController* exportProgressWindowController() const { return m_exportProgressWindowController; }
    bool isRunning() const { return m_running; }

    // Controls.
    QPushButton* nextButton() const { return m_nextButton; }
    QProgressBar* objectPickerOutlienViewProgressIndicator() const { return m_objectPickerOutlienViewProgressIndicator; }
    QTreeView* objectPickerOutlineView() const { return m_objectPickerOutlineView; }
    QLabel* exportedFromTextField() const { return m_exportedFromTextField; }
    // What the connection's scripts leave out, shown above the list when they leave out anything.
    QLabel* exportLimitationsTextField() const { return m_exportLimitationsTextField; }
    // The notice's frame: a few lines high at most, it scrolls a longer notice.
    QScrollArea* exportLimitationsScrollArea() const { return m_exportLimitationsScrollArea; }
    QCheckBox* includeDropTablesButton() const { return m_includeDropTablesButton; }
    QCheckBox* includeCreateTablesButton() const { return m_includeCreateTablesButton; }
    QCheckBox* includeInsertsButton() const { return m_includeInsertsButton; }
    QCheckBox* insertsAsBatchButton() const { return m_insertsAsBatchButton; }
    QRadioButton* exportToClipboardRadioButton() const { return m_exportToClipboardRadioButton; }
    QRadioButton* exportToFileRadioButton() const { return m_exportToFileRadioButton; }
    QCheckBox* exportFileForEachEntryCheckboxButton() const { return m_exportFileForEachEntryCheckboxButton; }
    QRadioButton* exportToNewTabRadioButton() const { return m_exportToNewTabRadioButton; }
    QComboBox* exportCompressionPopupButton() const { return m_exportCompressionPopupButton; }

    // A new script path in the process's private temporary folder made from
    // the pattern ("MorrowExport-%1.sql"); empty, with the error, when there
    // is no such folder.
    static QString temporaryScriptPath(const QString& pattern, QBError* error = nullptr);

Q_SIGNALS:
    // The entry list was loaded and the preselection applied.
    void entriesLoaded();
    // A run ended on the main thread: complete (its success step ran) or not.
    void exportRunEnded(bool completed);

protected:
    void showEvent(QShowEvent* event) override;
    // Space on the object list ticks or clears the row that has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void showAlert(const QString& message, const QString& information, std::function<void()> dismissed = nullptr);
    void showErrorAlert(const QBError& error);
    void finishSingleFile(const QString& temporaryScript, const QString& destination, int compression);
    void copyScriptToClipboard(const QString& script);

    std::optional<MorrowExportWizardDefaultSelectionObject> m_defaultSelection;
    QList<MorrowExportObjectMapping> m_exportTypeMappers;
    std::shared_ptr<MorrowDBC> m_dbc;
    MorrowExportObjectsModel* m_model;
    QPointer<MorrowExportProgressWindowController> m_exportProgressWindowController;
    bool m_loaded = false;
    bool m_running = false;
    // Why the list of entries could not be read; null when it was.
    QBError m_entriesError;
    // The compression chosen before "One file per object" set the box to none.
    int m_chosenCompression = NoCompression;

    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QProgressBar* m_objectPickerOutlienViewProgressIndicator = nullptr;
    QTreeView* m_objectPickerOutlineView = nullptr;
    QLabel* m_exportedFromTextField = nullptr;
    QLabel* m_exportLimitationsTextField = nullptr;
    QScrollArea* m_exportLimitationsScrollArea = nullptr;
    QCheckBox* m_includeDropTablesButton = nullptr;
    QCheckBox* m_includeCreateTablesButton = nullptr;
    QCheckBox* m_includeInsertsButton = nullptr;
    QCheckBox* m_insertsAsBatchButton = nullptr;
    QRadioButton* m_exportToClipboardRadioButton = nullptr;
    QRadioButton* m_exportToFileRadioButton = nullptr;
    QCheckBox* m_exportFileForEachEntryCheckboxButton = nullptr;
    QRadioButton* m_exportToNewTabRadioButton = nullptr;
    QComboBox* m_exportCompressionPopupButton = nullptr;
};
