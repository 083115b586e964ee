/*
 * Keeps one shared, mutex-guarded map from connection id to colour text; both setters end in
 * setColor, which repaints the top-level windows only after a real change.
 */
#include "QBDBCTabColorHelper.h"

#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Extensions/StringHex.h>

#include <QApplication>
#include <QMutexLocker>
#include <QWidget>

QBDBCTabColorHelper& QBDBCTabColorHelper::sharedInstance()
{
    static QBDBCTabColorHelper instance;
    return instance;
}

QColor QBDBCTabColorHelper::colorForId(const QString& connectionId) const
{
    QMutexLocker locker(&m_mutex);
    const QString text = m_tabColorLookup.value(connectionId);
    return text.isEmpty() ? QColor() : QBString::hexToColor(text);
}

void QBDBCTabColorHelper::setHexColor(const QString& hex, const QString& connectionId)
{
    setColor(hex.isEmpty() ? QColor() : QBString::hexToColor(hex), connectionId);
}

bool QBDBCTabColorHelper::setColor(const QColor& color, const QString& connectionId)
{
    QString oldText;
    const QString newText = color.isValid() ? QBColor::hexadecimalValue(color) : QString();
    {
        // The lock ends with this block, before any window is touched: QMutex is not recursive by
        // default, and colorForId takes it too.
        QMutexLocker locker(&m_mutex);
        oldText = m_tabColorLookup.value(connectionId);
        if (newText.isEmpty())
            m_tabColorLookup.remove(connectionId);
        else
            m_tabColorLookup.insert(connectionId, newText);
    }
    // Clearing a colour that was never set leaves both texts empty, so nothing is repainted; going
    // from none to a colour makes the first test true.
    const bool changed = oldText.isEmpty() != newText.isEmpty()
        || (!oldText.isEmpty() && oldText.compare(newText, Qt::CaseInsensitive) != 0);
    if (!changed)
        return false;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
    return true;
}
