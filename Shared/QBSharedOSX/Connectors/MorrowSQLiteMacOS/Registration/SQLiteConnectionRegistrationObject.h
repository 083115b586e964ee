#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <QPointer>

#include <memory>

class MorrowConnectionWindowController;
class QBError;
class QObject;
class SQLiteConnectionWindowController;

// The SQLite entry of the connection-type registry: its saved-connection and
// window classes, "SQLite", no sample helper, and a submenu of three actions
// run by this object with the connection window that built the menu: open an
// existing file, create a new database, copy the sample database.
class MORROWSQLITEMACOS_EXPORT SQLiteConnectionRegistrationObject : public MorrowConnectionRegistrationObjectProtocol {
public:
    SQLiteConnectionRegistrationObject();
    ~SQLiteConnectionRegistrationObject() override;

    MorrowRecentConnectionClass recentConnectionClass() const override { return m_recentConnectionClass; }
    void setRecentConnectionClass(const MorrowRecentConnectionClass& value) { m_recentConnectionClass = value; }
    MorrowConnectionWindowControllerClass connectionWindowControllerClass() const override
    {
        return m_connectionWindowControllerClass;
    }
    void setConnectionWindowControllerClass(const MorrowConnectionWindowControllerClass& value)
    {
        m_connectionWindowControllerClass = value;
    }
    QString displayString() const override { return m_displayString; }
    void setDisplayString(const QString& value) { m_displayString = value; }
    // Not stored: the saved-connection class's answer.
    std::optional<QString> connectionType() const override;
    std::optional<MorrowSampleHelperClass> sampleHelperClass() const override { return m_sampleHelperClass; }
    void setSampleHelperClass(const std::optional<MorrowSampleHelperClass>& value) { m_sampleHelperClass = value; }
    std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> menuOptions() const override { return m_menuOptions; }

    // The window class: makes SQLiteConnectionWindowController.
    static MorrowConnectionWindowControllerClass connectionWindowControllerClassReference();

    // Menu actions; the represented object is the connection window.
    void onOpenSQLite(QObject* representedObject);
    void onNewSQLite(QObject* representedObject);
    void onSampleSQLiteDatabase(QObject* representedObject);

    // The window the last "Open..." made, while it shows.
    SQLiteConnectionWindowController* sqliteConnectionWindow() const;

    // Writes a new database made from the script next to the path and moves
    // it into place, replacing what was there only once it is whole.
    // Blocking: run it on a worker.
    static bool writeDatabaseFromScript(const QString& scriptResource, const QString& path, QBError* error = nullptr);
    // The resources the two actions copy from.
    static QString blankDatabaseResource();
    static QString sampleDatabaseResource();

private:
    // Writes the database on a worker, then opens it through the connection window.
    void copyDatabaseAndOpen(const QString& scriptResource, const QString& path, QObject* connectionWindow);

    MorrowRecentConnectionClass m_recentConnectionClass;
    MorrowConnectionWindowControllerClass m_connectionWindowControllerClass;
    QString m_displayString;
    std::optional<MorrowSampleHelperClass> m_sampleHelperClass;
    std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> m_menuOptions;
    QPointer<SQLiteConnectionWindowController> m_sqliteConnectionWindow;
    // Completions hold this weakly: they do nothing once the object is gone.
    std::shared_ptr<SQLiteConnectionRegistrationObject*> m_alive;
};
