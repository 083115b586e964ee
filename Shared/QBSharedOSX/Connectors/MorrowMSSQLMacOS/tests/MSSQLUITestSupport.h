#pragma once

#include <MorrowMSSQLCore/Connection/MSSQLBrowserServiceClient.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <Tds/TdsTestServer.h>

#include <QStringList>
#include <QThread>
#include <QWidget>

namespace MSSQLUITest {

// Answers alerts with their first button and keeps their texts; counts sheets.
class RecordingDialogs : public QBDialogProvider {
public:
    RecordingDialogs() { QBDialogProvider::setShared(this); }
    ~RecordingDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.messageText);
        informative.append(alert.informativeText);
        delete alert.accessoryView;
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    void beginSheet(QWidget*, QDialog*) override { ++sheets; }
    QStringList alerts;
    QStringList informative;
    int sheets = 0;
};

// The two instances of a discovery reply, found by one pass against a
// responder on loopback; the browser aims back at the network afterwards.
class FoundInstances {
public:
    FoundInstances()
    {
        m_responder.setDiscoveryReplies({TdsBrowserResponder::serverResponse(
            "ServerName;DB1;InstanceName;SALES;IsClustered;No;Version;15.0.2000.5;tcp;1433;;"
            "ServerName;DB1;InstanceName;HR;IsClustered;No;Version;16.0.1000.6;tcp;50100;;")});
        MSSQLBrowserServiceClient::clearDatabases();
        // Sheets opened meanwhile keep browsing this responder, never the network.
        MSSQLBrowserServiceClient::setTarget(QStringLiteral("127.0.0.1"), m_responder.port(), 200);
        MSSQLBrowserServiceClient::doBrowseForServers();
    }
    ~FoundInstances()
    {
        MSSQLBrowserServiceClient::stopBrowseForServers();
        while (MSSQLBrowserServiceClient::IsSearching())
            QThread::msleep(20);
        MSSQLBrowserServiceClient::resetTarget();
        MSSQLBrowserServiceClient::clearDatabases();
    }

private:
    TdsBrowserResponder m_responder{{}};
};

} // namespace MSSQLUITest
