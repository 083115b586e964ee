#pragma once

#include "QBSharedExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBQueryLoader;
class QBQueryTabViewController;
class QWidget;

// What a query tab asks of its main window's document (its server delegate).
class QBSHARED_EXPORT QueryTabViewControllerDelegate {
public:
    virtual ~QueryTabViewControllerDelegate();
    virtual void requestMainMenuUpdate(QWidget* window) = 0;
    // "Run query" or "Cancel query" for the application's run menu item.
    virtual void queryTabViewControllerModifyExecuteMenuString(QBQueryTabViewController* tab, const QString& title) = 0;
    virtual void queryTabViewControllerDatabaseConnectionChanged(QBQueryTabViewController* tab,
                                                                const std::shared_ptr<MorrowDBC>& dbc);
    // A new query tab filled by the loader, on the details given.
    virtual void queryTabViewControllerRequestsNewTab(QBQueryTabViewController* tab, const std::shared_ptr<QBQueryLoader>& loader,
                                                      bool executeOnQueryLoaded, const QString& tabTitle,
                                                      const std::shared_ptr<MorrowDBC>& dbc);
    // A new query tab with the text.
    virtual void openQueryInNewTab(const QString& query, const std::shared_ptr<MorrowDBC>& dbc);
    // The window's open connections (its tree's roots).
    virtual QList<std::shared_ptr<MorrowDBC>> allRootConnections();
    // The database names the window knows for the connection.
    virtual QStringList databasesForConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc);
    // The tab's text became edited, or clean again: the window shows itself
    // modified while the text or any other work of the window is unsaved.
    virtual void queryTabViewControllerEditedChanged(QBQueryTabViewController* tab, bool edited);
    // The identifier of the window the tab is in, kept in the tab's state
    // file; empty for none.
    virtual QString queryTabViewControllerWindowIdentifier(const QBQueryTabViewController* tab);
};
