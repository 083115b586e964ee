#pragma once

#include "QBSharedExport.h"

#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseItem.h>

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QWidget;
class SQLDatabasePickerBridge;
class SQLDatabasePickerDataManager;

// What the connection and database picker asks of its owner (a query tab).
class QBSHARED_EXPORT QBServerDatabasePickerViewControllerDelegate {
public:
    virtual ~QBServerDatabasePickerViewControllerDelegate();
    // The open connections that could serve the tab.
    virtual QList<std::shared_ptr<MorrowDBC>> pickerRootConnections() = 0;
    virtual QStringList pickerDatabasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    // Empty, a connection id alone, or an id and a database name; apply
    // false previews the choice, true switches to it.
    virtual void changeServerByConnectionPath(const QStringList& path, bool apply) = 0;
    virtual void closeServerDatabasePicker() = 0;
};

// The picker's tree: one group per open server (its databases below) and
// one group per kind of file connection ("SQLite", its files below). Built
// once for the tab's current connection; selections are previewed, the last
// one is applied when the popover closes. Main thread only.
class QBSHARED_EXPORT SQLDatabasePickerDataManager {
public:
    // The identifier of every file group.
    static constexpr const char* groupedIdentifier = "GROUPED";

    SQLDatabasePickerDataManager(QBServerDatabasePickerViewControllerDelegate* delegate,
                                 const std::shared_ptr<MorrowDBC>& selectedDBC);
    ~SQLDatabasePickerDataManager();

    void populate(const std::shared_ptr<MorrowDBC>& current);
    void displayFromButton(QWidget* button);
    // The bridge's reports.
    void selectionChanged(const QList<SQLDatabaseItemPtr>& items);
    void pickerClosed();

    const QList<SQLDatabaseItemPtr>& serverGroups() const { return m_serverGroups; }
    const QStringList& selectionPath() const { return m_selectionPath; }
    const QStringList& lastSelection() const { return m_lastSelection; }
    SQLDatabasePickerBridge* pickerBridge() const { return m_pickerBridge.get(); }
    // "%ld %@": the count, then "entry" for one, else "entries".
    static QString countText(qsizetype count);

private:
    QBServerDatabasePickerViewControllerDelegate* m_delegate;
    std::unique_ptr<SQLDatabasePickerBridge> m_pickerBridge;
    QList<SQLDatabaseItemPtr> m_serverGroups;
    QStringList m_selectionPath;
    QStringList m_lastSelection;
};
