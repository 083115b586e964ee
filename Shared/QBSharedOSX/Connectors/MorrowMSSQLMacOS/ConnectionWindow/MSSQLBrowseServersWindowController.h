#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Connection/MSSQLBrowserServiceClient.h>
#include <MorrowMSSQLMacOS/ConnectionWindow/MSSQLBrowseServersModel.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QBSpinningIndicator;
class QLabel;
class QPushButton;
class QTableView;

// The sheet behind the connection window's server browser button: while it
// is shown, SQL Server instances on the local network are discovered and
// listed; the picked one's server text goes into the window.
class MORROWMSSQLMACOS_EXPORT MSSQLBrowseServersWindowController : public QBWindowController {
    Q_OBJECT

public:
    // Starts discovery and shows at once what earlier sheets found.
    explicit MSSQLBrowseServersWindowController(QWidget* parent = nullptr);
    ~MSSQLBrowseServersWindowController() override;

    // "host,port\instance" of the selected row; none without a selection.
    std::optional<QString> currentConnectionString() const;
    const QList<MSSQLBrowserServiceClientEntry>& databases() const { return m_model->databases(); }

    void onAccept();
    void onCancel();
    void onDoubleClicked(const QModelIndex& index);
    // The browser client's notifications, on the main thread.
    void startedSearching();
    void updatedEntries();

    QTableView* databaseTableView() const { return m_table; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QLabel* searchingTextField() const { return m_searchingLabel; }
    QBSpinningIndicator* searchingProgressIndicator() const { return m_searchingIndicator; }

private:
    void buildWindow();
    void tableViewSelectionDidChange();

    MSSQLBrowseServersModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QLabel* m_searchingLabel = nullptr;
    QBSpinningIndicator* m_searchingIndicator = nullptr;
    QBNotificationCenter::ObserverId m_startedObserver = 0;
    QBNotificationCenter::ObserverId m_updatedObserver = 0;
};
