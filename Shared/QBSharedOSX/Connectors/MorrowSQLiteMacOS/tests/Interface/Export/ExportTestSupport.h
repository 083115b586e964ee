/*
 * Gives the export tests a real export window over an SQLite file, with its dialogs and file
 * reveals recorded instead of shown. A test takes the connection from sqliteDetails() and the
 * exporters from sqliteMappings(), hands both to loadedWindow() and starts the run with
 * runExport(). Loading and running both report back by signal, so each helper sets up its spy
 * before the call that can emit. RevealRecorder is the shared file service for as long as it
 * lives, while ExportDialogs has to be installed by the test.
 */
#pragma once

#include "Grid/SQLiteGridTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Export/SQLiteExportObjectLogic.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace ExportTest {

// Answers the option form of the open panel too, and keeps what it proposed.
class ExportDialogs : public RecordingDialogProvider {
public:
    using RecordingDialogProvider::beginOpenPanel;
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        openOptions.append(options);
        if (completion)
            completion(openAnswer);
    }
    QList<QBOpenPanelOptions> openOptions;
};

// Keeps the files it was asked to show.
class RevealRecorder : public QBGridFileServices {
public:
    RevealRecorder() { QBGridFileServices::setShared(this); }
    ~RevealRecorder() override { QBGridFileServices::setShared(nullptr); }
    void revealInFileViewer(const QString& path) override { revealed.append(path); }
    QStringList revealed;
};

inline QList<MorrowExportObjectMapping> sqliteMappings()
{
    return {{QStringLiteral("Table"), SQLiteExportObjectLogic::tableFactory()},
            {QStringLiteral("View"), SQLiteExportObjectLogic::viewFactory()}};
}

inline std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDetails(const QString& path)
{
    registerMorrowSQLiteCore();
    auto made = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    // The id comes from the name of the folder that holds the file: /tmp/x/db/shop.sqlite gives
    // "export-db". Databases in folders of different names thus get different ids.
    made->setConnectionId(QStringLiteral("export-") + QFileInfo(path).absolutePath().section(u'/', -1));
    return made;
}

// A window over the file's objects, loaded, with every entry checked.
inline std::unique_ptr<MorrowExportObjectsWindowController>
loadedWindow(const std::shared_ptr<MorrowDBC>& dbc, QList<MorrowExportObjectMapping> mappings,
             std::optional<MorrowExportWizardDefaultSelectionObject> selection = MorrowExportWizardDefaultSelectionObject{
                 MorrowExportWizardDefaultSelectionObject::SelectAll, QString()})
{
    auto window = std::make_unique<MorrowExportObjectsWindowController>(selection, std::move(mappings));
    window->setDbc(dbc);
    QSignalSpy loaded(window.get(), &MorrowExportObjectsWindowController::entriesLoaded);
    window->loadWindow();
    // The signal may already have come inside loadWindow(); waiting then would sit out the full
    // ten seconds. A timeout is not reported: the window is returned as it is.
    if (loaded.isEmpty())
        loaded.wait(10000);
    return window;
}

// Runs onNext and waits for the run's end; the answer is whether it completed.
inline bool runExport(MorrowExportObjectsWindowController& window)
{
    QSignalSpy ended(&window, &MorrowExportObjectsWindowController::exportRunEnded);
    window.onNext();
    if (ended.isEmpty() && !ended.wait(20000))
        return false;
    return ended.first().first().toBool();
}

} // namespace ExportTest
