#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>
#include <QBSharedOSX/Tree/QBServerDatabasePickerTableView.h>
#include <QBSharedOSX/Tree/QBServerDatabasePickerTableView.h>

#include <QHash>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class QBServerDatabaseCollectionPickerViewController;
class QProgressBar;

// Which connections a picker lists: a test of the details' kind (for the
// document-database tab, the document stores).
using QBDBCProtocolTest = std::function<bool(const MorrowDBC& dbc)>;

// One row of a server list.
class QBSHARED_EXPORT QBServerPickerEntry {
public:
    QImage serverImage;
    QString connectionId;
    QString serverDisplay;
    QString serverName;
    QString serverDetails;
    QStringList databases;
};

class QBServerDatabasePickerTableView;

// What the picker asks of the tab that opened it.
class QBSHARED_EXPORT QBServerDatabaseCollectionPickerViewControllerDelegate {
public:
    virtual ~QBServerDatabaseCollectionPickerViewControllerDelegate();
    virtual QList<std::shared_ptr<MorrowDBC>> allRootConnections(const QBDBCProtocolTest& protocol) = 0;
    virtual QStringList databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    // Runs on a worker; nothing (not an empty list) when it could not ask.
    using CollectionsLoader = std::function<std::optional<QStringList>()>;
    // Asked on the main thread for each request. The loader it gives holds
    // values only, since it may run after the delegate is gone.
    virtual CollectionsLoader collectionsLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    // The choice changed: connection id, then database, then collection.
    virtual void changeServerByConnectionPath(const QStringList& connectionPath, bool apply) = 0;
    virtual void closeServerDatabasePicker(QBServerDatabaseCollectionPickerViewController* picker) = 0;
};

// Three lists side by side, servers, their databases and a database's
// collections, for a document-database tab to choose what it filters.
// Collections load on a worker and are cached per server and database while
// the picker lives. Main thread, but for the collection request.
class QBSHARED_EXPORT QBServerDatabaseCollectionPickerViewController : public QBViewController,
                                                                        public QBServerDatabasePickerTableViewDegate {
    Q_OBJECT

public:
    explicit QBServerDatabaseCollectionPickerViewController(QBDBCProtocolTest dbcProtocol, QWidget* parent = nullptr);
    ~QBServerDatabaseCollectionPickerViewController() override;

    // The image of a server row; the saved-connection base's icon when none is given.
    using ServerImageProvider = std::function<QImage(const MorrowDBC& dbc)>;
    static void setServerImageProvider(ServerImageProvider provider);

    // Held weakly: the delegate is a QObject as well.
    void setDelegate(QBServerDatabaseCollectionPickerViewControllerDelegate* delegate);
    QString selectedDBCId() const { return m_selectedDBCId; }
    void setSelectedDBCId(const QString& value) { m_selectedDBCId = value; }
    QString selectedDatabaseName() const { return m_selectedDatabaseName; }
    void setSelectedDatabaseName(const QString& value) { m_selectedDatabaseName = value; }
    QString selectedCollectionName() const { return m_selectedCollectionName; }
    void setSelectedCollectionName(const QString& value) { m_selectedCollectionName = value; }

    void updateServers();
    void updateDatabases();
    void updateCollections();
    // "<connection id>-<database>" of the selection; none without both.
    std::optional<QString> lookupStringForSelection() const;
    void requestClose();
    void tableViewSelectionDidChange(QBServerDatabasePickerTableView* tableView);

    // QBServerDatabasePickerTableViewDegate
    void serverDatabasePickerTableViewRequestsClose(QBServerDatabasePickerTableView* tableView) override;
    void tableViewDidClickedRow(QBServerDatabasePickerTableView* tableView, int row) override;

    QBServerDatabasePickerTableView* serverTableView() const { return m_serverTableView; }
    QBServerDatabasePickerTableView* databasesTableView() const { return m_databasesTableView; }
    QBServerDatabasePickerTableView* collectionTableView() const { return m_collectionTableView; }
    QProgressBar* collectionProgressIndicator() const { return m_collectionProgressIndicator; }
    const QList<std::shared_ptr<QBServerPickerEntry>>& allServers() const { return m_allServers; }
    const QStringList& allDatabasesForServer() const { return m_allDatabasesForServer; }
    const QStringList& collectionsForServerDatabase() const { return m_collectionsForServerDatabase; }
    const QHash<QString, QStringList>& collectionsLookup() const { return m_collectionsLookup; }
    bool collectionsLoading() const;

Q_SIGNALS:
    // A collection answer was cached (for the current selection or not).
    void collectionsArrived(const QString& lookup);

protected:
    void loadView() override;

private:
    QObject* delegateObject() const;
    QBServerDatabaseCollectionPickerViewControllerDelegate* currentDelegate() const;
    void reloadList(QBServerDatabasePickerTableView* list, const QStringList& rows);
    void selectRow(QBServerDatabasePickerTableView* list, int row);

    QBServerDatabasePickerTableView* m_serverTableView = nullptr;
    QBServerDatabasePickerTableView* m_databasesTableView = nullptr;
    QBServerDatabasePickerTableView* m_collectionTableView = nullptr;
    QProgressBar* m_collectionProgressIndicator = nullptr;
    QList<std::shared_ptr<QBServerPickerEntry>> m_allServers;
    QStringList m_allDatabasesForServer;
    QStringList m_collectionsForServerDatabase;
    bool m_disableUpdate = false;
    QBDBCProtocolTest m_dbcProcotol;
    QHash<QString, QStringList> m_collectionsLookup;
    QBServerDatabaseCollectionPickerViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QString m_selectedDBCId;
    QString m_selectedDatabaseName;
    QString m_selectedCollectionName;
};
