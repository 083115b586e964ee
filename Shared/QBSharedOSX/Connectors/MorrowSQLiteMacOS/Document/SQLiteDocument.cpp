#include "SQLiteDocument.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <QApplication>
#include <QTimer>
#include <QUuid>
#include <QWidget>

SQLiteDocumentWindowHooks::~SQLiteDocumentWindowHooks() = default;
void SQLiteDocumentWindowHooks::setTables(const QList<std::shared_ptr<SQLiteTable>>&,
                                          const QList<std::shared_ptr<SQLiteTable>>&,
                                          const QList<std::shared_ptr<SQLiteTable>>&) {}
void SQLiteDocumentWindowHooks::storeDatabaseTreeState() {}
void SQLiteDocumentWindowHooks::restoreDatabaseTreeState() {}
void SQLiteDocumentWindowHooks::reloadDatabaseTree() {}
void SQLiteDocumentWindowHooks::deselectAll() {}
int SQLiteDocumentWindowHooks::selectedTab() const { return 1; }
void SQLiteDocumentWindowHooks::selectTab(int) {}
void SQLiteDocumentWindowHooks::setTabsDocument(SQLiteDocument*) {}
void SQLiteDocumentWindowHooks::setQueryTabDocument(SQLiteDocument*) {}
void SQLiteDocumentWindowHooks::restoredFromVersions() {}
void SQLiteDocumentWindowHooks::setDataTabRequiresUpdate() {}
void SQLiteDocumentWindowHooks::reloadDataTab() {}
void SQLiteDocumentWindowHooks::reloadDDLTab() {}
bool SQLiteDocumentWindowHooks::isQueryFirstResponder() const { return false; }
void SQLiteDocumentWindowHooks::updateUI() {}
void SQLiteDocumentWindowHooks::updateTitle() {}

SQLiteDocument::SQLiteDocument(QObject* parent)
    : TabDocument(parent), m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>()),
      m_databaseReloadSemaphore(std::make_shared<QBDispatch::Semaphore>(1)) {}

SQLiteDocument::~SQLiteDocument() = default;

void SQLiteDocument::setWindow(QWidget* window) { m_window = window; }
QWidget* SQLiteDocument::window() const { return m_window; }

QWidget* SQLiteDocument::windowForSheet() const
{
    if (m_window)
        return m_window;
    return QApplication::activeWindow();
}

int SQLiteDocument::selectedTab() const { return m_hooks ? m_hooks->selectedTab() : 1; }

QString SQLiteDocument::stateIdentifier() const
{
    if (m_stateIdentifier.isEmpty())
        m_stateIdentifier = fileURL().isLocalFile() ? fileURL().toLocalFile()
                                                    : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_stateIdentifier;
}

bool SQLiteDocument::readFromURL(const QUrl& url, QBError*)
{
    if (fileURL().isEmpty())
        setFileURL(url);
    return true;
}

void SQLiteDocument::windowControllerDidLoad() {}
void SQLiteDocument::openDocument() {}
void SQLiteDocument::initializeDatabase() {}
bool SQLiteDocument::openDatabase(QBError*) { return false; }

std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteDocument::dbcSQLite() const { return m_dbc; }
std::shared_ptr<MorrowDBC> SQLiteDocument::dbc() const { return m_dbc; }
QString SQLiteDocument::tempDatabasePath() const { return m_tempDatabasePath; }
QBProgressWindowController* SQLiteDocument::progressWindowController() const { return m_progressWindowController; }
void SQLiteDocument::setProgressWindowController(QBProgressWindowController* controller)
{
    m_progressWindowController = controller;
}

bool SQLiteDocument::isDocumentEdited() const { return m_changeCount != 0; }
void SQLiteDocument::updateChangeCount(ChangeType change) { updateChangeCountForced(change); }
void SQLiteDocument::updateChangeCountForced(ChangeType change)
{
    if (change == ChangeType::Done)
        ++m_changeCount;
    else
        m_changeCount = 0;
}
void SQLiteDocument::commitSQLiteData() {}
bool SQLiteDocument::saveToFile(QString*) { return false; }
bool SQLiteDocument::writeBack(QBError*) { return false; }
void SQLiteDocument::close() { TabDocument::close(); }

void SQLiteDocument::onSQLiteFileChanged(const QBNotification&) {}
void SQLiteDocument::sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher*, const QString&) {}
void SQLiteDocument::resetSQLiteFileWatcher() {}
void SQLiteDocument::onReloadDatabase() {}
void SQLiteDocument::reloadDatabase() {}
void SQLiteDocument::syncFileModificationDate() {}

void SQLiteDocument::loadSchemaWithFinishedLoadingBlock(const FinishedLoadingBlock&) {}
void SQLiteDocument::reloadSchema(bool) {}
void SQLiteDocument::loadRowCounts(const Tables&) {}

SQLiteDocument::Table SQLiteDocument::tableFromTableName(const QString& name) const
{
    for (const Table& table : m_tables) {
        if (table && table->name().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

QString SQLiteDocument::generateDatabaseSchema(const std::shared_ptr<SQLiteDatabaseConnectionDetails>&)
{
    return QString();
}

void SQLiteDocument::updateTable(const Table& table, const QString& progressTitle, const TableBlock& block,
                                 const SuccessHandler& success, const FailureHandler& failure)
{
    updateTable(table, progressTitle, nullptr, block, success, failure);
}

void SQLiteDocument::updateTable(const Table&, const QString&, const std::shared_ptr<SQLiteClient>&,
                                 const TableBlock&, const SuccessHandler&, const FailureHandler&)
{
}

void SQLiteDocument::tableStructureUpdated() {}
void SQLiteDocument::enableForeignKeysIfRequired() {}
void SQLiteDocument::applicationPreferencesChanged() {}

void SQLiteDocument::postChangeNotification(bool needsSchemaReload, const QString& source)
{
    if (m_dbc)
        SQLiteChangeNotification::postChangeNotificationForDBC(m_dbc, needsSchemaReload, source);
}

void SQLiteDocument::postChangeNotification(SQLiteChangeNotificationAction action, bool fileChanged,
                                            const QString& source)
{
    if (m_dbc)
        SQLiteChangeNotification::postChangeNotificationForDBC(m_dbc, action, fileChanged, source);
}

bool SQLiteDocument::isAutocompleteEnabled() const
{
    return MorrowApplicationPreferences::sharedInstance().enableAutocomplete();
}
int SQLiteDocument::tabsAsSpaceCount() const
{
    return int(MorrowApplicationPreferences::sharedInstance().tabsAsSpaceCount());
}
bool SQLiteDocument::shouldInsertClosingBracketsAndQuotes() const
{
    return MorrowApplicationPreferences::sharedInstance().enableAutoBracketsAndQuotes();
}

QString SQLiteDocument::queryIdentifier(const char* operation)
{
    return QStringLiteral("%1:%2").arg(QStringLiteral("SQLiteDocument"), QString::fromLatin1(operation));
}
