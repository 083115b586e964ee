#pragma once

#include "MorrowTestSupport.h"
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// What the tests of the server connectors' connection windows share; for
// programs that link QBShared.
namespace MorrowTest {

// Keeps the alerts' texts (the informative text, else the message) and
// answers each with `answer` and every open panel with `openAnswer`; sheets
// open as they would.
class FormAlertRecorder : public QBDialogProvider {
public:
    FormAlertRecorder() { QBDialogProvider::setShared(this); }
    ~FormAlertRecorder() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        alerts.append(alert.informativeText.isEmpty() ? alert.messageText : alert.informativeText);
        if (completion)
            completion(answer);
    }
    // The panel owns its accessory view: it goes once the answer was read,
    // as it goes with the real panel.
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        const QPointer<QWidget> accessory = options.accessoryView;
        completion(openAnswer);
        delete accessory.data();
    }

    QStringList alerts;
    QStringList openAnswer;
    int answer = QBAlertFirstButtonReturn;
};

// The code the window, shown as a sheet, ended with after act; -1 when it
// had not ended within the wait.
inline int sheetEndedWith(QBWindowController& window, const std::function<void()>& act,
                          std::chrono::milliseconds wait = std::chrono::seconds(20))
{
    auto code = std::make_shared<int>(-1);
    window.beginSheetModalForWindow(nullptr, [code](int returned) { *code = returned; });
    act();
    waitUntil([&] { return *code != -1; }, wait);
    return *code;
}

// The connection of the saved-connection class with the identifier, as this
// machine's keychain copy of its list holds it; null when there is none.
template <typename Connection>
std::shared_ptr<Connection> storedConnection(const QString& connectionId)
{
    for (const auto& connection : Connection::loadRecentConnectionsFromLocalKeychain()) {
        if (connection->connectionId() == connectionId)
            return std::dynamic_pointer_cast<Connection>(connection);
    }
    return nullptr;
}

} // namespace MorrowTest
