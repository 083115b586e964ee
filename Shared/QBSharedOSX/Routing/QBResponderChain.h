#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

class QObject;
class QWidget;

// Commands without an explicit target go to the first object that answers
// them: the focused widget of the window and its ancestors, the window's
// document, then the application's own targets in the order they were added.
// An object answers an action when it has an invokable method of that name
// taking the sender as one QVariant ("globalSwitchToSpecificTabEvent(QVariant)").
// Main thread only.
namespace QBResponderChain {

// The target for the action in the given window (the active window when
// null); null when nothing answers, so the menu item is disabled.
QBSHARED_EXPORT QObject* targetForAction(const QByteArray& action, QWidget* window = nullptr);
// Sends the action with the sender; false when nothing answered.
QBSHARED_EXPORT bool sendAction(const QByteArray& action, const QVariant& sender, QWidget* window = nullptr);
// Whether a menu item with the action and title is enabled: something must
// answer it, and a target with an invokable
// "validateMenuItem(QByteArray,QString)" returning bool decides.
QBSHARED_EXPORT bool validateAction(const QByteArray& action, const QString& title, QWidget* window = nullptr);
// The on/off mark of a menu item, asked of the target that answers the
// action through an invokable "menuItemState(QByteArray,QString)" returning
// bool; none when nothing answers or the target marks no items.
QBSHARED_EXPORT std::optional<bool> stateForAction(const QByteArray& action, const QString& title, QWidget* window = nullptr);
// Whether the object answers the action itself.
QBSHARED_EXPORT bool answers(const QObject* object, const QByteArray& action);

// The document a top-level window belongs to.
QBSHARED_EXPORT void setDocumentForWindow(QWidget* window, QObject* document);
QBSHARED_EXPORT QObject* documentForWindow(const QWidget* window);

// Targets asked after every window (the application delegate). Not owned.
QBSHARED_EXPORT void addApplicationTarget(QObject* target);
QBSHARED_EXPORT void removeApplicationTarget(QObject* target);

} // namespace QBResponderChain
