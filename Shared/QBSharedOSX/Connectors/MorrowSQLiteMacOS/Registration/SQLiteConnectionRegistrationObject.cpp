/*
 * Supplies the SQLite submenu of the connection registry and turns a bundled SQL script into a
 * database file on disk. Each menu action receives the connection window as a plain QObject and
 * casts it; Open gives that window a fresh controller, while New and Sample ask for a path and
 * pass it to copyDatabaseAndOpen. From there a worker runs the script and the main thread takes
 * the result, either showing an alert or connecting the window to the new file. Callbacks that may
 * outlive this object or the window hold weak references and check them first.
 */
#include "SQLiteConnectionRegistrationObject.h"

#include "ConnectionWindow/SQLiteConnectionWindowController.h"
#include "Registration/SQLiteRecentConnection_macOS.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationMenuItem.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionWindowController.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cstdio>

namespace {

const QString kDomain = QStringLiteral("SQLite");

// The code is 0 for each error made here, so callers can tell failures apart only by the
// description.
QBError failure(const QString& description)
{
    return QBError::withDescription(kDomain, 0, description);
}

// The statements of one of our own scripts: each ends with ";" at a line's end.
QStringList statementsOf(const QString& script)
{
    // A statement may span lines: "CREATE TABLE t (" followed by "a INT);" gives one entry. "a;
    // b;" on a single line also stays one entry, because only the end of a line is looked at.
    // Inner semicolons, as in a trigger body, must therefore not stand at a line's end.
    QStringList statements;
    QString current;
    for (const QString& line : script.split(u'\n')) {
        // Only whole-line comments are dropped, and one in the middle of a statement does not end
        // it.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        // The split took the line break away. Without it, a "--" comment behind some SQL would
        // swallow the line that follows.
        current += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            statements.append(current.trimmed());
            current.clear();
        }
    }
    // A last statement without its semicolon still counts, while trailing blank lines add no empty
    // entry.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

MorrowConnectionWindowController* connectionWindowOf(QObject* representedObject)
{
    // The cast gives null both for a null object and for one of another class, so callers need a
    // single check.
    return qobject_cast<MorrowConnectionWindowController*>(representedObject);
}

} // namespace

SQLiteConnectionRegistrationObject::SQLiteConnectionRegistrationObject()
    : m_recentConnectionClass(SQLiteRecentConnection_macOS::recentConnectionClassReference())
    , m_connectionWindowControllerClass(connectionWindowControllerClassReference())
    , m_displayString(QStringLiteral("SQLite"))
    , m_alive(std::make_shared<SQLiteConnectionRegistrationObject*>(this))
{
    // Menu items are shared pointers that others may keep after this object is gone. The actions
    // therefore capture a weak pointer to the small cell m_alive owns; the cell dies with this
    // object, and lock() then fails instead of yielding a dangling this.
    const std::weak_ptr<SQLiteConnectionRegistrationObject*> weak = m_alive;
    const auto action = [weak](const char* name, void (SQLiteConnectionRegistrationObject::*method)(QObject*)) {
        // The selector carries its name as data only; the call itself goes through the member
        // pointer.
        return MorrowSelector{QByteArray(name), [weak, method](QObject* representedObject) {
                                  if (const auto self = weak.lock())
                                      ((*self)->*method)(representedObject);
                              }};
    };
    m_menuOptions = QList<MorrowConnectionRegistrationMenuItemPtr>{
        std::make_shared<MorrowConnectionRegistrationMenuItem>(QStringLiteral("Open..."),
                                                               action("onOpenSQLite:", &SQLiteConnectionRegistrationObject::onOpenSQLite)),
        std::make_shared<MorrowConnectionRegistrationMenuItem>(QStringLiteral("New..."),
                                                               action("onNewSQLite:", &SQLiteConnectionRegistrationObject::onNewSQLite)),
        std::make_shared<MorrowConnectionRegistrationSeperator>(),
        std::make_shared<MorrowConnectionRegistrationMenuItem>(
            QStringLiteral("Sample database..."),
            action("onSampleSQLiteDatabase:", &SQLiteConnectionRegistrationObject::onSampleSQLiteDatabase)),
    };
}

SQLiteConnectionRegistrationObject::~SQLiteConnectionRegistrationObject() = default;

std::optional<QString> SQLiteConnectionRegistrationObject::connectionType() const
{
    return SQLiteRecentConnection::connectionType();
}

MorrowConnectionWindowControllerClass SQLiteConnectionRegistrationObject::connectionWindowControllerClassReference()
{
    // The controller is made only when the factory is called, a new one each time and without a
    // parent.
    return MorrowConnectionWindowControllerClass{QStringLiteral("SQLiteConnectionWindowController"),
                                                 []() -> QObject* { return new SQLiteConnectionWindowController; }};
}

SQLiteConnectionWindowController* SQLiteConnectionRegistrationObject::sqliteConnectionWindow() const
{
    return m_sqliteConnectionWindow;
}

QString SQLiteConnectionRegistrationObject::blankDatabaseResource()
{
    return QStringLiteral(":/MorrowSQLiteMacOS/Blank.sql");
}

QString SQLiteConnectionRegistrationObject::sampleDatabaseResource()
{
    return QStringLiteral(":/MorrowSQLiteMacOS/Sakila.sql");
}

void SQLiteConnectionRegistrationObject::onOpenSQLite(QObject* representedObject)
{
    MorrowConnectionWindowController* window = connectionWindowOf(representedObject);
    if (!window)
        return;
    auto* controller = new SQLiteConnectionWindowController;
    // Set before the hand-over, so sqliteConnectionWindow() already answers the new controller
    // while addNewConnection runs. A later Open makes it point to the newer one.
    m_sqliteConnectionWindow = controller;
    window->addNewConnection(controller);
}

void SQLiteConnectionRegistrationObject::onNewSQLite(QObject* representedObject)
{
    MorrowConnectionWindowController* window = connectionWindowOf(representedObject);
    if (!window)
        return;
    QBSavePanelOptions options;
    options.title = QStringLiteral("Pick a location for your database.");
    options.allowedExtensions = {QStringLiteral("sqlite"), QStringLiteral("sqlite3"), QStringLiteral("db")};
    options.allowsOtherFileTypes = true;
    // The panel's answer may come after this object or the window is gone, so both are held weakly
    // and checked again in the callback. An empty path means there is no file to write, and
    // nothing happens.
    const std::weak_ptr<SQLiteConnectionRegistrationObject*> weak = m_alive;
    const QPointer<MorrowConnectionWindowController> target(window);
    QBDialogProvider::shared().beginSavePanel(window, options, [weak, target](const QString& path) {
        const auto self = weak.lock();
        if (!self || path.isEmpty() || !target)
            return;
        (*self)->copyDatabaseAndOpen(blankDatabaseResource(), path, target);
    });
}

void SQLiteConnectionRegistrationObject::onSampleSQLiteDatabase(QObject* representedObject)
{
    MorrowConnectionWindowController* window = connectionWindowOf(representedObject);
    if (!window)
        return;
    QBSavePanelOptions options;
    options.title = QStringLiteral("Pick a location for the sample database");
    options.nameFieldValue = QStringLiteral("Sakila.sqlite3");
    options.allowsOtherFileTypes = true;
    // The same guards as in onNewSQLite; the two actions differ in the panel's options and in the
    // script they run.
    const std::weak_ptr<SQLiteConnectionRegistrationObject*> weak = m_alive;
    const QPointer<MorrowConnectionWindowController> target(window);
    QBDialogProvider::shared().beginSavePanel(window, options, [weak, target](const QString& path) {
        const auto self = weak.lock();
        if (!self || path.isEmpty() || !target)
            return;
        (*self)->copyDatabaseAndOpen(sampleDatabaseResource(), path, target);
    });
}

void SQLiteConnectionRegistrationObject::copyDatabaseAndOpen(const QString& scriptResource, const QString& path,
                                                             QObject* connectionWindow)
{
    QBLog(QStringLiteral("Copying from %1 to temp file: %2")
                                                 .arg(scriptResource, QUrl::fromLocalFile(path).toString()));
    // The worker merely carries this guarded pointer. The window is looked up from it back on the
    // main thread, where it may have turned null by then.
    const QPointer<QObject> target(connectionWindow);
    // The task captures values and calls a static method, so it does not need this object once
    // queued. The file is still written if the object is destroyed meanwhile.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([scriptResource, path, target] {
        QBError error;
        const bool written = writeDatabaseFromScript(scriptResource, path, &error);
        // The outcome and the error are copied into the completion, which therefore does not
        // depend on the worker's locals.
        fc_executeOnMainThread(target, [target, path, written, error] {
            MorrowConnectionWindowController* window = connectionWindowOf(target.data());
            // If the window went away during the write, a finished file stays on disk unopened.
            if (!window)
                return;
            if (!written) {
                // The file that was there, if any, is untouched.
                QBAlert alert;
                alert.messageText = QObject::tr("The database could not be created.");
                alert.informativeText = error.localizedDescription();
                alert.style = QBAlert::Style::Critical;
                QBDialogProvider::shared().beginAlert(window, alert, [](int) {});
                return;
            }
            // The connection is handed over before the sheet ends, so code reacting to the OK code
            // finds the window's details already set.
            const QUrl url = QUrl::fromLocalFile(path);
            const std::shared_ptr<MorrowDBC> details = SQLiteDatabaseConnectionDetails::makeLoadingTablesInBackground(url, url);
            MorrowConnectionWindowController::setConnectedToDBC(details);
            window->setDBC(details);
            window->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

// Builds the database under a hidden temporary name, for My.db something like .My.db.(random
// id).making, and renames it at the end. Every failure exit after the file may exist removes it
// again, so the target changes only on success.
bool SQLiteConnectionRegistrationObject::writeDatabaseFromScript(const QString& scriptResource, const QString& path,
                                                                 QBError* error)
{
    // The script is opened first, so a missing resource fails before the target's folder is
    // touched.
    QFile script(scriptResource);
    if (!script.open(QIODevice::ReadOnly)) {
        QBSetError(error, failure(QObject::tr("The database template %1 is missing.").arg(scriptResource)));
        return false;
    }
    const QStringList statements = statementsOf(QString::fromUtf8(script.readAll()));
    const QFileInfo target(path);
    // rename(2) cannot put a file over a directory; checking now reports that before the script is
    // run.
    if (target.isDir()) {
        QBSetError(error, failure(QObject::tr("%1 is a folder.").arg(path)));
        return false;
    }
    // Beside the target, so the final move stays on one file system.
    const QString temporary = QDir(target.absolutePath())
                                  .filePath(QStringLiteral(".%1.%2.making")
                                                .arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // Stays false when the open fails, so the clean-up after the block serves that case and a
    // failing script alike.
    bool made = false;
    {
        // The inner scope destroys the handle before the companions are removed and the file is
        // renamed.
        SQLiteDatabase db(temporary);
        if (!db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate)) {
            QBSetError(error, failure(db.lastErrorMessage()));
        } else {
            // The whole script runs in one transaction, and made carries the outcome from step to
            // step: the first failing statement ends the loop and skips the commit. A script must
            // not bring its own BEGIN, which SQLite refuses inside a transaction.
            made = db.beginTransaction();
            for (const QString& statement : statements) {
                if (!made)
                    break;
                made = db.executeUpdate(statement);
            }
            // The message is read before close(), while the handle still describes the step that
            // failed.
            made = made && db.commit();
            if (!made)
                QBSetError(error, failure(db.lastErrorMessage()));
            db.close();
        }
    }
    // The rename moves the main file alone, so side files under the temporary name would be left
    // behind. Removing one that does not exist just answers false.
    for (const QString& companion : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(temporary + companion);
    if (!made) {
        QFile::remove(temporary);
        return false;
    }
    // rename(2) replaces the old file in one step: there is never a moment
    // without a whole database at the path.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        // A failed rename leaves the old file in place, so only the temporary one has to go.
        QBSetError(error, failure(QObject::tr("The new database could not be moved to %1.").arg(path)));
        QFile::remove(temporary);
        return false;
    }
    // Companions of the replaced database would be read as this one's.
    for (const QString& companion : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(target.absoluteFilePath() + companion);
    return true;
}
