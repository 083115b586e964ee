#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectingWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowEditConnectionGroupWindowController.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionsListView.h>

#include <MorrowHelpers/ConnectionTransfer/MorrowExportConnections.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsViewModel.h>
#include <MorrowHelpers/Connections/MorrowConnectionModel.h>
#include <MorrowHelpers/Connections/MorrowConnectionTestResultProtocol.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>

class MorrowConnectionPortTester;
class MorrowConnectionPortTesterDelegate;
class MorrowDatabaseClient;
class MorrowImportWindowManager;
class QBDispatchGroup;
class QBSpinningIndicator;
class QBViewColoredBackground;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The sheet in which the user picks the connection a main window opens: the
// saved connections of every registered type in their groups, plus the
// sample connections, as a list or a grid, filtered by a search text, with
// the latest reachability of each; new, edit, duplicate, remove, new group,
// refresh and connect. It ends with 1 after a connection, whose details are
// then in the class-level slot connectedToDBC, and with 0 when cancelled.
class QBSHARED_EXPORT MorrowConnectionWindowController : public ConnectionWindowController,
                                                         public MorrowConnectionsListViewDelegate {
    Q_OBJECT

public:
    explicit MorrowConnectionWindowController(QWidget* parent = nullptr);
    ~MorrowConnectionWindowController() override;

    // The connected-details slot: one per process, never cleared after reading.
    static std::shared_ptr<MorrowDBC> connectedToDBC();
    static void setConnectedToDBC(const std::shared_ptr<MorrowDBC>& dbc);
    static QPixmap imageNamed(const QString& name);
    // "ConnectFailed" with the error's domain and code only.
    static void logConnectionError(const QBError& error, const QVariantMap& details);
    // Outside addresses go through here, so tests answer them.
    static void setURLOpener(std::function<bool(const QUrl&)> opener);

    static QString windowSizeKey();
    static QString connectionListStyleKey();
    static QSize minimumWindowSize() { return {680, 440}; }
    static QSize maximumWindowSize() { return {2400, 1800}; }

    // ConnectionWindowControlling.
    std::shared_ptr<MorrowDBC> dbc() const override;
    void setDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    void setRecentConnection(const SQLRecentConnectionPointer&) override {}

    void updateProgressState();
    void updateButtonStates();
    MorrowConnectionModelPtr selectedConnectionModel() const;
    bool isConnecting() const;
    // The minimum delay of a server attempt; tests shorten nothing but may lengthen it.
    double minimumConnectDelay() const { return m_minimumConnectDelay; }

    // New and edited connections.
    void addNewConnection(ConnectionWindowController* targetConnectionWindowController);
    void saveNewDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // windowDetails: what the edit window connected with (its typed password
    // included); a save and connect opens those, as a new connection does.
    void handleEditedConnection(int returnCode, const QString& connectionId,
                                const std::shared_ptr<MorrowDBC>& windowDetails = nullptr);
    // Stops the port tester and drops the list view as the sheet ends.
    void endSheetWithReturnCode(int returnCode);
    void done(int returnCode) override;

    // Actions.
    void onNewConnection();
    void onNewConnectionFromMenu(const MorrowConnectionWindowControllerClass& windowClass);
    void onNewConnectionGroup();
    void onEditConnection();
    void onDuplicateSelectedConnection();
    void onRemoveSelectedConnection();
    void onConnect();
    void onRefresh();
    void onSearch();
    void onListStyleSegmentedControl(int segment);
    void onCancel();
    void onSupportGithub();
    void onSupportWiki();
    void onSupportEmail();

    void restoreWindowSize();
    void updateCollectionViewLayout(int style);
    void configureToolbar();
    void configureSupport();

    // The list model.
    void updateConnections() { updateConnections(true); }
    void updateConnections(bool testPorts);
    void doRefreshConnectionsReloadOnMain();
    void updateFilteredConnectionModels();
    void updateServersDisplay();
    QString serversDisplayText() const;
    MorrowConnectionModelPtr connectionModelFromId(const QString& connectionId) const;
    MorrowIndexPath indexPathForConnectionModel(const MorrowConnectionModelPtr& model) const;
    MorrowIndexPath indexPathForConnectionId(const QString& connectionId) const;
    SQLRecentConnectionPointer recentConnectionFromModel(const MorrowConnectionModelPtr& model) const;
    void updateConnectionModel(const MorrowConnectionModelPtr& model, const MorrowConnectionTestResultPtr& result);
    void recentConnectionChanged(const MorrowConnectionModelPtr& model, const MorrowConnectionTestResultPtr& result);
    void applicationPreferencesChanged();
    void sampleDatabasesChanged();
    // A sample, or a connection that came in an imported file, is looked up
    // (its host resolved, its port tried) only once the user selects it; the
    // selected one, when it has no result yet.
    void lookUpSelectedConnection();
    // The imported connections not looked up yet, kept in the connection
    // stores' user defaults so that a later start leaves them alone too; a
    // connection leaves the list once selected or connected.
    static QStringList connectionIdsNotLookedUp();
    static void setLookedUp(const QStringList& connectionIds, bool lookedUp);
    const MorrowListSections& connectionModels() const { return m_connectionModels; }
    const MorrowListSections& filteredConnectionModels() const { return m_filteredConnectionModels; }
    const QList<MorrowConnectionModelPtr>& sampleConnectionModels() const { return m_sampleConnectionModels; }

    // The connect flow.
    void connectToRecentConnectionById(const QString& connectionId);
    void doConnect(const MorrowConnectionModelPtr& model, const std::optional<QString>& password);
    void doConnectToFile(const MorrowConnectionModelPtr& model, const std::optional<QString>& password);
    void promptToLocateFileForConnectionModel(const MorrowConnectionModelPtr& model, const std::optional<QString>& password);
    // The texts shown for a failed connect; the hint is added where it applies.
    static QString connectErrorInformativeText(const QString& description, bool* offerHelp);

    // MorrowConnectionsListViewDelegate.
    void connectToConnectionId(const QString& connectionId) override;
    void collectionListSelectedConnectionId(MorrowConnectionsListView& list, const QString& connectionId) override;
    void collectionListDeleteConnectionId(MorrowConnectionsListView& list, const QString& connectionId) override;
    void collectionListEditConnectionId(MorrowConnectionsListView& list, const QString& connectionId) override;
    void collectionListDuplicateConnectionId(MorrowConnectionsListView& list, const QString& connectionId) override;
    void collectionListConnectionWantsRefresh(MorrowConnectionsListView& list, const QString& connectionId) override;
    void collectionListWantsRefresh(MorrowConnectionsListView& list, bool testPorts) override;
    void collectionListUpdateGroup(const MorrowListSections& sections) override;

    // The connection export file: a zip archive holding "connections.json".
    void onExportConnections();
    QList<MorrowExportConnectionSection> buildExportSections();
    std::optional<MorrowExportConnectionItem> exportItemForConnection(const SQLRecentConnectionPointer& connection);
    void writeExportFileForConnectionIds(const QStringList& connectionIds);
    // The file's JSON array for the ids, in their order, without any secret.
    static std::optional<QByteArray> exportJSONForConnectionIds(const QStringList& connectionIds, QBError* error = nullptr);
    // Writes the archive at the path; a failure leaves no archive there.
    static bool writeExportFile(const QString& path, const QStringList& connectionIds, QBError* error = nullptr);
    void onImportConnections();
    // Reads the chosen file and shows the import review.
    void importConnectionsFromFile(const QString& path);
    QList<MorrowImportConnectionGroupPtr> getConnectionForImport();
    void processImportedConnections(const QList<MorrowImportResultEntry>& entries);
    MorrowExportWindowManager* exportManager() const { return m_exportManager.get(); }
    MorrowImportWindowManager* importManager() const { return m_importManager.get(); }

    // Controls, for the tests and the screenshots.
    MorrowConnectionsListView* connectionsListView() const { return m_connectionsListView; }
    QLineEdit* searchField() const { return m_searchField; }
    QLabel* serversTextField() const { return m_serversTextField; }
    QPushButton* connectButton() const { return m_connectButton; }
    QToolButton* connectToolbarButton() const { return m_connectToolbarButton; }
    QToolButton* editButton() const { return m_editButton; }
    QToolButton* duplicateConnectionButton() const { return m_duplicateConnectionButton; }
    QToolButton* removeConnectionButton() const { return m_removeConnectionButton; }
    QToolButton* newServerPopupButton() const { return m_newServerPopupButton; }
    QToolButton* refreshButton() const { return m_refreshButton; }
    QBSpinningIndicator* progressIndicator() const { return m_progressIndicator; }
    MorrowConnectingWindowController* connectingWindowController() const { return m_connectingWindowController; }
    ConnectionWindowController* connectionWindow() const { return m_connectionWindow; }
    std::shared_ptr<MorrowConnectionPortTester> hostPortTester() const { return m_hostPortTester; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The search field steers the list: Up and Down move its selection,
    // Return connects the selected connection.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidLoad();
    void buildWindow();
    void showConnectionWindowSheet(ConnectionWindowController* controller, std::function<void(int)> handler);
    void finishConnect(const QBError& error, const std::shared_ptr<MorrowDatabaseClient>& client,
                       const std::shared_ptr<bool>& cancelled);
    void showConnectError(const QBError& error);
    void openSetting(const QString& key, const QString& fallback);

    // Controls.
    QWidget* m_contentView = nullptr;
    QLabel* m_serversTextField = nullptr;
    QToolButton* m_newServerPopupButton = nullptr;
    QToolButton* m_supportPopupButton = nullptr;
    QToolButton* m_connectToolbarButton = nullptr;
    QToolButton* m_removeConnectionButton = nullptr;
    QToolButton* m_duplicateConnectionButton = nullptr;
    QToolButton* m_editButton = nullptr;
    QToolButton* m_listSegment = nullptr;
    QToolButton* m_gridSegment = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QBSpinningIndicator* m_progressIndicator = nullptr;
    QLineEdit* m_searchField = nullptr;

    QPointer<ConnectionWindowController> m_connectionWindow;
    std::shared_ptr<MorrowConnectionPortTester> m_hostPortTester;
    std::shared_ptr<MorrowConnectionPortTesterDelegate> m_portTesterDelegate;
    QPointer<MorrowConnectingWindowController> m_connectingWindowController;
    QPointer<MorrowConnectionsListView> m_connectionsListView;
    QPointer<MorrowEditConnectionGroupWindowController> m_editConnectionGroupWindowController;
    MorrowListSections m_connectionModels;
    MorrowListSections m_filteredConnectionModels;
    QList<MorrowConnectionModelPtr> m_sampleConnectionModels;
    std::unique_ptr<QBDispatchGroup> m_connectionGroup;
    // Written by the connecting thread only while an attempt runs, when the
    // main thread leaves it alone (editing is refused meanwhile).
    mutable std::mutex m_dbcMutex;
    std::shared_ptr<MorrowDBC> m_internalDatabaseConnectionDetails;
    bool m_windowDidLoad = false;
    QHash<QString, MorrowConnectionTestResultPtr> m_portTestingResultsLookup;
    double m_minimumConnectDelay = 1.0;
    QBNotificationObservation m_preferencesObservation;
    QBNotificationObservation m_samplesObservation;
    std::unique_ptr<MorrowExportWindowManager> m_exportManager;
    std::unique_ptr<MorrowImportWindowManager> m_importManager;
};
