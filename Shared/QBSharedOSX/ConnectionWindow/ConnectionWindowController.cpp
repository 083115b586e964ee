/*
 * Supplies what connection windows have in common: the tab colours and the delegates that carry a
 * client's questions back to this window. Each delegate gets this window as its protocol, a copy
 * of the guard taken at construction, and the connection details. When a helper needs a window to
 * prompt on, windowForDelegateHelper answers with this one.
 */
#include "ConnectionWindow/ConnectionWindowController.h"

#include "ConnectionWindow/MorrowSSHDelegateHelper.h"
#include "ConnectionWindow/MorrowUserWaitClock.h"
#include "Tabs/QBDBCTabColorHelper.h"
#include "ConnectionWindow/ConnectionWindowSSHDelegate.h"

#include <QBColorPickerBar/QBColorPickerBar.h>
#include <QBCore/Extensions/ColorHex.h>

#include <atomic>

ConnectionWindowControlling::~ConnectionWindowControlling() = default;

// By default the details are ignored; a window that keeps them must override this.
void ConnectionWindowControlling::setDBC(const std::shared_ptr<MorrowDBC>&) {}

ConnectionWindowController::ConnectionWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_selfGuard(this)
{
    customInit();
}

ConnectionWindowController::~ConnectionWindowController() = default;

void ConnectionWindowController::customInit()
{
    if (!m_initialized)
        m_initialized = true;
}

void ConnectionWindowController::setUpTabColorPicker(QBColorPickerBar* bar)
{
    static const QColor colors[] = {QColor(0xe5, 0x39, 0x35), QColor(0xfb, 0x8c, 0x00), QColor(0xfd, 0xd8, 0x35),
                                    QColor(0x43, 0xa0, 0x47), QColor(0x00, 0xac, 0xc1), QColor(0x1e, 0x88, 0xe5),
                                    QColor(0x8e, 0x24, 0xaa), QColor(0xd8, 0x1b, 0x60), QColor(0x6d, 0x4c, 0x41),
                                    QColor(0x75, 0x75, 0x75)};
    bar->setPadding(6);
    // The bar's colours are numbered from 1 and the array from 0, so n = 10 reads colors[9]. The
    // loop bound must match the ten entries.
    for (int n = 1; n <= 10; ++n)
        bar->setColor(n, colors[n - 1]);
    bar->initializeColorBar();
}

void ConnectionWindowController::saveConnectionTabColor(const SQLRecentConnectionPointer& recentConnection,
                                                        const QColor& color)
{
    if (!recentConnection)
        return;
    // An invalid colour is sent as an empty string instead of being converted to hex.
    QBDBCTabColorHelper::sharedInstance().setHexColor(color.isValid() ? QBColor::hexadecimalValue(color) : QString(),
                                                      recentConnection->connectionId());
}

std::shared_ptr<ConnectionWindowSSHDelegate> ConnectionWindowController::sshDelegateForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::make_shared<ConnectionWindowSSHDelegate>(this, m_selfGuard, dbc);
}

// The delegate made here lives for this one call and has no wait clock, so the user's time to
// answer is not measured on this path.
bool ConnectionWindowController::checkFileAccessError(const QBError& error, const std::shared_ptr<MorrowDBC>& dbc)
{
    // A copy of the guard taken at construction: this runs on the connecting thread.
    return ConnectionWindowSSHDelegate(this, m_selfGuard, dbc).checkFileAccessError(error, dbc);
}

QWidget* ConnectionWindowController::windowForDelegateHelper(MorrowSSHDelegateHelper&)
{
    return this;
}

#include "moc_ConnectionWindowController.cpp"
