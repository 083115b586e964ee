/*
 * Finds the object that should handle a named menu action and calls it through Qt's meta-object
 * system. The search goes from the focused widget up to its window, then to the document attached
 * to that window, then to the application-wide targets, and the first object with a matching
 * method wins. Sending, validating and asking for a state all start with that same search, so they
 * agree on the target. Documents and application targets are held in QPointers, so a deleted one
 * simply stops answering.
 */
#include "QBResponderChain.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

namespace {

const char* const kDocumentProperty = "QBDocument";

QList<QPointer<QObject>>& applicationTargets()
{
    static QList<QPointer<QObject>> targets;
    return targets;
}

// The last widget with the focus that is not a menu: a menu bar walked with
// the arrow keys takes the focus, but its commands are for what had it.
QPointer<QWidget>& lastContentFocus()
{
    static QPointer<QWidget> widget;
    return widget;
}

bool isMenuWidget(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

// Starts the focus tracking once. Before the application object exists it does nothing and leaves
// the flag unset, so a later call can still succeed.
void trackContentFocus()
{
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    // focusChanged reports changes only, so the widget that already has the focus must be recorded
    // here.
    if (QWidget* focus = QApplication::focusWidget(); focus && !isMenuWidget(focus))
        lastContentFocus() = focus;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        // A null widget means the focus left the application; the last content widget is kept
        // then.
        if (now && !isMenuWidget(now))
            lastContentFocus() = now;
    });
}

// An action "copy" is looked up as "copy(QVariant)", so a handler must take exactly one QVariant
// to be found.
QByteArray signatureFor(const QByteArray& action)
{
    return action + QByteArrayLiteral("(QVariant)");
}

} // namespace

namespace QBResponderChain {

// indexOfMethod also searches the base classes, but it sees only methods known to the meta-object,
// such as slots and Q_INVOKABLE ones. A null object answers nothing.
bool answers(const QObject* object, const QByteArray& action)
{
    return object && object->metaObject()->indexOfMethod(signatureFor(action).constData()) >= 0;
}

QObject* targetForAction(const QByteArray& action, QWidget* window)
{
    // With neither a given nor an active window, the search goes straight to the application
    // targets.
    if (!window)
        window = QApplication::activeWindow();
    if (window)
        window = window->window();
    if (window) {
        QWidget* focus = window->focusWidget();
        // When a menu has the focus, the widget that had it before takes its place, but only if it
        // is in this same window; otherwise the action would reach another window's content.
        if (isMenuWidget(focus)) {
            QWidget* before = lastContentFocus();
            if (before && before->window() == window)
                focus = before;
        }
        for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
            if (answers(widget, action))
                return widget;
            // Stops at the window, as a dialog's parentWidget() may lie in another window.
            if (widget == window)
                break;
        }
        // Needed when the window has no focus widget and the loop did not run.
        if (answers(window, action))
            return window;
        if (QObject* document = documentForWindow(window); answers(document, action))
            return document;
    }
    // Targets are asked in the order they were added; entries whose object is gone are null and
    // are passed over.
    for (const QPointer<QObject>& target : applicationTargets()) {
        if (answers(target, action))
            return target;
    }
    return nullptr;
}

// True means the method was found and invoked, not that the action had an effect. The direct
// connection runs it before this returns.
bool sendAction(const QByteArray& action, const QVariant& sender, QWidget* window)
{
    QObject* target = targetForAction(action, window);
    if (!target)
        return false;
    const QMetaObject* metaObject = target->metaObject();
    const QMetaMethod method = metaObject->method(metaObject->indexOfMethod(signatureFor(action).constData()));
    return method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, sender));
}

bool validateAction(const QByteArray& action, const QString& title, QWidget* window)
{
    QObject* target = targetForAction(action, window);
    if (!target)
        return false;
    const QMetaObject* metaObject = target->metaObject();
    const int index = metaObject->indexOfMethod("validateMenuItem(QByteArray,QString)");
    // A target without a validator handles the action, so the item counts as enabled; with no
    // target at all it is disabled.
    if (index < 0)
        return true;
    bool enabled = true;
    metaObject->method(index).invoke(target, Qt::DirectConnection, Q_RETURN_ARG(bool, enabled), Q_ARG(QByteArray, action),
                                     Q_ARG(QString, title));
    return enabled;
}

// No value means nobody reports a state, which differs from false, a reported "off".
std::optional<bool> stateForAction(const QByteArray& action, const QString& title, QWidget* window)
{
    QObject* target = targetForAction(action, window);
    if (!target)
        return std::nullopt;
    const QMetaObject* metaObject = target->metaObject();
    const int index = metaObject->indexOfMethod("menuItemState(QByteArray,QString)");
    if (index < 0)
        return std::nullopt;
    bool state = false;
    metaObject->method(index).invoke(target, Qt::DirectConnection, Q_RETURN_ARG(bool, state), Q_ARG(QByteArray, action),
                                     Q_ARG(QString, title));
    return state;
}

void setDocumentForWindow(QWidget* window, QObject* document)
{
    trackContentFocus();
    // The property holds a QPointer, so a document deleted before its window reads back as null.
    // Passing a null document detaches the current one.
    if (window)
        window->setProperty(kDocumentProperty, QVariant::fromValue(QPointer<QObject>(document)));
}

QObject* documentForWindow(const QWidget* window)
{
    if (!window)
        return nullptr;
    return window->property(kDocumentProperty).value<QPointer<QObject>>();
}

void addApplicationTarget(QObject* target)
{
    trackContentFocus();
    // A target added twice is kept once, at its first place in the order.
    if (target && !applicationTargets().contains(target))
        applicationTargets().append(target);
}

void removeApplicationTarget(QObject* target)
{
    applicationTargets().removeAll(target);
}

} // namespace QBResponderChain
