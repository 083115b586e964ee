/*
 * Builds a QBAlert from titles and handlers, shows it through the shared QBDialogProvider and
 * routes the answer back. The button count and the handlers are captured in the completion, which
 * passes them to alertDidEnd to choose between cancel and dismiss.
 */
#include "AlertBlocks.h"

namespace QBAlertBlocks {

void showSheetModalForWindow(QWidget* window, const QString& message, const QString& informativeText,
                             QBAlert::Style style, const QString& cancelButtonTitle,
                             const QStringList& otherButtonTitles, DismissHandler onDismiss, CancelHandler onCancel)
{
    showSheetModalForWindow(window, nullptr, message, informativeText, style, cancelButtonTitle, otherButtonTitles,
                            std::move(onDismiss), std::move(onCancel));
}

void showSheetModalForWindow(QWidget* window, QWidget* accessoryView, const QString& message,
                             const QString& informativeText, QBAlert::Style style, const QString& cancelButtonTitle,
                             const QStringList& otherButtonTitles, DismissHandler onDismiss, CancelHandler onCancel)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = informativeText;
    alert.style = style;
    alert.accessoryView = accessoryView;
    alert.buttons = otherButtonTitles;
    const bool hasCancelButton = !cancelButtonTitle.isEmpty();
    if (hasCancelButton) {
        alert.buttons.append(cancelButtonTitle);
        // Cancel has to stay last, as alertDidEnd recognises it by position: titles "Save" and
        // "Discard" plus "Cancel" make three buttons with cancelButton 2.
        alert.cancelButton = static_cast<int>(alert.buttons.size() - 1);
    }
    // An alert without titles still shows the provider's one "OK" button.
    const int numberOfButtons = static_cast<int>(qMax<qsizetype>(1, alert.buttons.size()));
    // The handlers travel with this alert's completion, not in shared state.
    QBDialogProvider::shared().beginAlert(
        window, alert,
        [numberOfButtons, hasCancelButton, onDismiss = std::move(onDismiss),
         onCancel = std::move(onCancel)](int response) {
            alertDidEnd(response, numberOfButtons, hasCancelButton, onDismiss, onCancel);
        });
}

void alertDidEnd(int returnCode, int numberOfButtons, bool hasCancelButton, const DismissHandler& onDismiss,
                 const CancelHandler& onCancel)
{
    // Responses count up from QBAlertFirstButtonReturn, so of three buttons the last answers with
    // that value plus 2, which is 3 + QBAlertFirstButtonReturn - 1.
    if (hasCancelButton && returnCode == numberOfButtons + QBAlertFirstButtonReturn - 1) {
        if (onCancel)
            onCancel();
        // Returns even without a cancel handler, so a cancel never reaches onDismiss as an index
        // past the other titles.
        return;
    }
    // An alert without titles has no cancel button, so its lone "OK" arrives here as index 0.
    if (onDismiss)
        onDismiss(returnCode - QBAlertFirstButtonReturn);
}

} // namespace QBAlertBlocks
