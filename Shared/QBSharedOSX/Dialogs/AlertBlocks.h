#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Alert sheets answered through handlers: one button per other title in
// order, then the cancel button last when a cancel title is given. Each
// alert keeps its own handlers, so several may be open at once.
namespace QBAlertBlocks {

// The zero-based index of the pressed button among the other titles.
using DismissHandler = std::function<void(int buttonIndex)>;
using CancelHandler = std::function<void()>;

QBSHARED_EXPORT void showSheetModalForWindow(QWidget* window, const QString& message, const QString& informativeText,
                                             QBAlert::Style style, const QString& cancelButtonTitle,
                                             const QStringList& otherButtonTitles, DismissHandler onDismiss,
                                             CancelHandler onCancel);
// The accessory view (may be null) is shown between the texts and the
// buttons; the alert takes ownership of it.
QBSHARED_EXPORT void showSheetModalForWindow(QWidget* window, QWidget* accessoryView, const QString& message,
                                             const QString& informativeText, QBAlert::Style style,
                                             const QString& cancelButtonTitle, const QStringList& otherButtonTitles,
                                             DismissHandler onDismiss, CancelHandler onCancel);

// Runs the handler the response stands for: the cancel handler for the last
// button when the alert has a cancel button, else the dismiss handler with
// the button's index. A missing handler is not run.
QBSHARED_EXPORT void alertDidEnd(int returnCode, int numberOfButtons, bool hasCancelButton,
                                 const DismissHandler& onDismiss, const CancelHandler& onCancel);

} // namespace QBAlertBlocks
