/*
 * Holds what one change notification says about an SQLite database, all of it set in the
 * constructor and read through const getters. Code passes it on as a shared pointer to const,
 * which is declared as a meta type so that a QVariant can carry it.
 */
#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationAction.h>

#include <QMetaType>
#include <QString>

#include <memory>

class SQLiteDatabaseConnectionDetails;

// The object of the SQLite change notification; read-only once made.
class MORROWSQLITE_EXPORT SQLiteChangeNotificationObject {
public:
    SQLiteChangeNotificationObject(SQLiteChangeNotificationAction action,
                                   std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc, const QString& connectionId,
                                   bool fileChanged, const QString& source);
    SQLiteChangeNotificationObject() = delete;

    SQLiteChangeNotificationAction action() const { return m_action; }
    const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc() const { return m_dbc; }
    const QString& connectionId() const { return m_connectionId; }
    bool fileChanged() const { return m_fileChanged; }
    const QString& source() const { return m_source; }

private:
    // Const members also rule out assignment; an object can still be copied.
    const SQLiteChangeNotificationAction m_action;
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
    const QString m_connectionId;
    const bool m_fileChanged;
    const QString m_source;
};

using SQLiteChangeNotificationObjectPointer = std::shared_ptr<const SQLiteChangeNotificationObject>;
// A QVariant has to be filled and read with exactly this pointer-to-const type; a shared_ptr to
// the non-const class is a different meta type.
Q_DECLARE_METATYPE(SQLiteChangeNotificationObjectPointer)
