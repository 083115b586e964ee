#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLObjectType.h>

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class MorrowDBC;

// The object of the notifications that announce a database object created,
// altered or dropped, or rows added to or removed from a table, through the
// application. Observers register without a sender and tell connections
// apart by dbc(). Posting is synchronous, on the posting thread.
class MORROWCORE_EXPORT MorrowDatabaseNotificationHelper {
public:
    // Keeps the details as given (not copied); affectedRows starts at 0.
    MorrowDatabaseNotificationHelper(const std::shared_ptr<MorrowDBC>& dbDetails, const QStringList& objectPath,
                                     SQLObjectType objectType);

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& value) { m_dbc = value; }
    // Outermost first, unescaped.
    const QStringList& objectPath() const { return m_objectPath; }
    void setObjectPath(const QStringList& value) { m_objectPath = value; }
    SQLObjectType objectType() const { return m_objectType; }
    void setObjectType(SQLObjectType value) { m_objectType = value; }
    // Rows inserted or deleted; 0 for the object notifications.
    quint64 affectedRows() const { return m_affectedRows; }
    void setAffectedRows(quint64 value) { m_affectedRows = value; }

    static QString objectAddedNotificationName();
    static QString objectRemovedNotificationName();
    static QString objectAlteredNotificationName();
    static QString rowsRemovedFromTableNotificationName();
    // Ends without "Name", unlike the other four.
    static QString rowsAddedToTableNotificationName();

    // Each posts a helper over a copy of the details, so that observers see
    // them as they were when the change happened.
    static void postAddedNotificationForObjectPath(const QStringList& objectPath, SQLObjectType objectType,
                                                   const std::shared_ptr<MorrowDBC>& dbc);
    static void postAlteredNotificationForObjectPath(const QStringList& objectPath, SQLObjectType objectType,
                                                     const std::shared_ptr<MorrowDBC>& dbc);
    static void postRemovalNotificationForObjectPath(const QStringList& objectPath, SQLObjectType objectType,
                                                     const std::shared_ptr<MorrowDBC>& dbc);

    // The helper a notification carries, or null when its object is none.
    static std::shared_ptr<MorrowDatabaseNotificationHelper> fromNotificationObject(const QVariant& object);

private:
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_objectPath;
    SQLObjectType m_objectType;
    quint64 m_affectedRows = 0;
};

using MorrowDatabaseNotificationHelperPointer = std::shared_ptr<MorrowDatabaseNotificationHelper>;
Q_DECLARE_METATYPE(MorrowDatabaseNotificationHelperPointer)
