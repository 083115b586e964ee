/*
 * Builds what the application tests run on: SQLite files made from statements, and an application
 * delegate launched with its state, logs and reports in a temporary folder. The public
 * LaunchedShell constructors all lead to one private constructor, which writes the saved state,
 * sets the options, launches and waits. The destructor then resets the process-wide objects that
 * the launch or the test changed, so that the next shell can start in the same process.
 */
#include "MorrowBenchTestSupport.h"

#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <MorrowSQLiteMacOS/Document/SQLiteTempDatabaseHandler.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>

#include <QFile>
#include <QLabel>

// Stops at the first statement that fails. The file may then already exist with the earlier
// statements carried out.
bool makeSQLiteFile(const QString& path, const QStringList& statements)
{
    SQLiteDatabase db(path);
    if (!db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate))
        return false;
    for (const QString& statement : statements) {
        if (!db.executeUpdate(statement))
            return false;
    }
    db.close();
    return true;
}

LaunchedShell::LaunchedShell(const QStringList& files) : LaunchedShell(files, QByteArray()) {}

LaunchedShell::LaunchedShell(FreshStart) : LaunchedShell(QStringList(), QByteArray(), true) {}

LaunchedShell::LaunchedShell(const QStringList& files, const QByteArray& savedState) : LaunchedShell(files, savedState, false) {}

LaunchedShell::LaunchedShell(const QStringList& files, const QByteArray& savedState, bool withSample)
{
    // The state file has to be named and filled before the launch steps below. With no saved
    // state, no file is written.
    const QString statePath = m_folder.filePath(QStringLiteral("UIState.json"));
    MorrowAppStateHelper::sharedInstance().setStateFilePath(statePath);
    if (!savedState.isEmpty()) {
        QFile state(statePath);
        if (state.open(QIODevice::WriteOnly))
            state.write(savedState);
    }
    AppDelegate::Options options;
    options.logsDirectory = logsDirectory();
    options.reportsDirectory = m_folder.filePath(QStringLiteral("Reports"));
    options.systemLog = false;
    // No keychain prompt, no thread left behind, no network.
    options.unlockAtLaunch = [] { return true; };
    options.mainThreadWatchdog = false;
    options.checkForUpdatesAtLaunch = [] {};
    m_delegate = std::make_unique<AppDelegate>(options);
    // Set before launching, so that a request to quit at any later point raises the counter and
    // the test process lives on.
    m_delegate->setTerminator([this] { ++terminations; });
    m_delegate->applicationWillFinishLaunching();
    // A file is given so the launch opens no sample database.
    m_delegate->applicationDidFinishLaunching(
        files.isEmpty() && !withSample ? QStringList{m_folder.filePath(QStringLiteral("none.sql"))} : files);
    // Launching can go on after the call above returns, so the delegate is asked until it reports
    // the end.
    MorrowTest::waitUntil([this] { return m_delegate->hasFinishedLaunching(); });
}

LaunchedShell::~LaunchedShell()
{
    // The log helper outlives the shell, so it lets go of its delegate before the application
    // delegate is destroyed.
    QBLogHelper::sharedInstance().setDelegate(nullptr);
    m_delegate.reset();
    // A test that ended the application leaves the next one a pool and a
    // working-copy registry that take work again.
    MorrowDatabaseConnectionPool::endDraining();
    SQLiteTempDatabaseHandler::setRootFolderForTesting(QString());
}

Document* LaunchedShell::newWindowWithTabs(const QStringList& titles)
{
    Document* document = m_delegate->documentController()->newDocument();
    for (const QString& title : titles)
        document->addSQLDocumentToWindow(new TitledTab(title));
    return document;
}

QString LaunchedShell::logText() const
{
    // Lines may still be waiting in the logger, so they are written out before the file is read. A
    // file that cannot be opened gives an empty text.
    MorrowLog::flush();
    QFile file(QBLogHelper::sharedInstance().logFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

#include "moc_MorrowBenchTestSupport.cpp"
