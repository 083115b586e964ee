#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Connections/MorrowConnectionTestResultProtocol.h>
#include <MorrowHelpers/Connections/SQLRecentConnectionProtocol.h>

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class MorrowConnectionModel;
using MorrowConnectionModelPtr = std::shared_ptr<MorrowConnectionModel>;

// One row of the connection list: a saved connection plus what the list
// learns about it while shown (the latest tester result and the port it
// tried, whether it is a sample server). Everything else is read from the
// saved connection when asked, so the row always shows its current values.
class MORROWHELPERS_EXPORT MorrowConnectionModel {
public:
    // The saved connection must not be null.
    explicit MorrowConnectionModel(SQLRecentConnectionPtr recentConnection);
    MorrowConnectionModel() = delete;
    virtual ~MorrowConnectionModel();

    // The port the latest port test tried; 0 until then.
    quint64 detectedPort() const { return m_detectedPort; }
    void setDetectedPort(quint64 value) { m_detectedPort = value; }
    MorrowConnectionTestResultPtr pingStatus() const { return m_pingStatus; }
    void setPingStatus(const MorrowConnectionTestResultPtr& value) { m_pingStatus = value; }
    bool isSampleConnection() const { return m_isSampleConnection; }
    void setIsSampleConnection(bool value) { m_isSampleConnection = value; }
    // A host the program has not contacted for this row: a sample's, or one
    // that came in an imported file. It is looked up once the user selects
    // the row (or connects), never for being listed.
    bool looksUpWhenSelected() const { return m_isSampleConnection || m_looksUpWhenSelected; }
    void setLooksUpWhenSelected(bool value) { m_looksUpWhenSelected = value; }
    SQLRecentConnectionPtr recentConnection() const { return m_recentConnection; }
    // The saved connection must not be null.
    void setRecentConnection(const SQLRecentConnectionPtr& value);

    // Takes the other model's saved connection; this row's port, status and
    // sample flag stay.
    void updateWithModel(const MorrowConnectionModel& other);
    // A plain model over the same saved connection, with its own fields fresh.
    MorrowConnectionModelPtr copy() const;
    // "MorrowConnectionModel <alias or host> (<first four of the id>...)".
    QString debugDescription() const;

    QString connectionId() const { return m_recentConnection->connectionId(); }
    std::optional<QString> alias() const { return m_recentConnection->alias(); }
    QString serverHost() const { return m_recentConnection->serverHost(); }
    std::optional<QString> username() const { return m_recentConnection->username(); }
    std::optional<QString> password() const { return m_recentConnection->password(); }
    quint64 userSpecifiedPort() const { return m_recentConnection->serverPort(); }
    bool rememberPassword() const { return m_recentConnection->rememberPassword(); }
    MorrowSSHTunnelModelPtr sshTunnelModel() const { return m_recentConnection->sshTunnelDetails(); }
    bool hasStringForCopy() const { return m_recentConnection->hasStringForCopy(); }
    std::optional<QString> stringForCopy() const { return m_recentConnection->stringForCopy(); }
    std::optional<QUrl> localURL() const { return m_recentConnection->localFileURL(); }

private:
    quint64 m_detectedPort = 0;
    MorrowConnectionTestResultPtr m_pingStatus;
    bool m_isSampleConnection = false;
    bool m_looksUpWhenSelected = false;
    SQLRecentConnectionPtr m_recentConnection;
};
