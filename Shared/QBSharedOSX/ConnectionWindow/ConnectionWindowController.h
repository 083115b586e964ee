#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowControlling.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelperProtocol.h>
#include <QBSharedOSX/Windows/QBWindowController.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowSSHDelegate.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <QBCore/Platform/QBError.h>

#include <QColor>
#include <QPointer>

#include <memory>

class MorrowDBC;
class MorrowSSHDelegateHelper;
class MorrowUserWaitClock;
class QBColorPickerBar;

// The base of every connector's connection-editing window and of the
// connection window: the group a connection is saved into, the tab colour,
// and the answers to what a connecting client or its tunnel asks. Each
// question goes to a new delegate helper on this window, so every prompt is
// a sheet here; nothing is carried from one question to the next.
class QBSHARED_EXPORT ConnectionWindowController : public QBWindowController,
                                                   public MorrowSSHDelegateHelperProtocol,
                                                   public ConnectionWindowControlling {
    Q_OBJECT

public:
    explicit ConnectionWindowController(QWidget* parent = nullptr);
    ~ConnectionWindowController() override;

    // One-time set-up hook of subclasses; the base only notes the first run.
    virtual void customInit();
    bool initialized() const { return m_initialized; }

    MorrowConnectionGroupPointer connectionGroup() const override { return m_connectionGroup; }
    void setConnectionGroup(const MorrowConnectionGroupPointer& group) override { m_connectionGroup = group; }

    // The ten tab colours every connection window offers, on the bar.
    static void setUpTabColorPicker(QBColorPickerBar* bar);
    // Stores the colour for the connection's tabs; an invalid colour removes it.
    void saveConnectionTabColor(const SQLRecentConnectionPointer& recentConnection, const QColor& color);

    // Main thread: the delegate a client connecting for this window gets.
    // Each of its questions makes a new helper for the details given here.
    std::shared_ptr<ConnectionWindowSSHDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Background thread: whether the error named a file the user has just
    // granted access to, so that the caller connects once more.
    bool checkFileAccessError(const QBError& error, const std::shared_ptr<MorrowDBC>& dbc);

    QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper& helper) override;

private:
    bool m_initialized = false;
    // Taken on the main thread; copied by the connecting thread.
    const QPointer<QObject> m_selfGuard;
    MorrowConnectionGroupPointer m_connectionGroup;
};
