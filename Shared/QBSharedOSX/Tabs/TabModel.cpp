/*
 * Keeps what one tab shows and announces changes through the single signal changed(), which does
 * not say which value changed. Strings, icons and the colour are copied in and out under one
 * mutex. Their setters release it before signalling, because a directly connected slot may call a
 * getter at once and QMutex is not recursive.
 */
#include "TabModel.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QMutexLocker>

TabModel::TabModel(QObject* parent)
    : QObject(parent)
{
}

TabModel::~TabModel()
{
    QBLog(QStringLiteral("Deallocating TabModel"));
}

QString TabModel::title() const
{
    QMutexLocker locker(&m_mutex);
    return m_title;
}

QString TabModel::titledObject() const
{
    QMutexLocker locker(&m_mutex);
    return m_titledObject;
}

// Stores silently: a new name alone emits no changed().
void TabModel::setTitledObject(const QString& name)
{
    QMutexLocker locker(&m_mutex);
    m_titledObject = name;
}

void TabModel::setTitle(const QString& title)
{
    {
        QMutexLocker locker(&m_mutex);
        // Setting the same title again ends here without a signal; the locker unlocks on return.
        if (m_title == title)
            return;
        m_title = title;
    }
    Q_EMIT changed();
}

QIcon TabModel::icon() const
{
    QMutexLocker locker(&m_mutex);
    return m_icon;
}

// QIcon has no equality operator, so setting the same icon again still signals.
void TabModel::setIcon(const QIcon& icon)
{
    {
        QMutexLocker locker(&m_mutex);
        m_icon = icon;
    }
    Q_EMIT changed();
}

QIcon TabModel::largeImage() const
{
    QMutexLocker locker(&m_mutex);
    return m_largeImage;
}

void TabModel::setLargeImage(const QIcon& image)
{
    {
        QMutexLocker locker(&m_mutex);
        m_largeImage = image;
    }
    Q_EMIT changed();
}

QString TabModel::iconName() const
{
    QMutexLocker locker(&m_mutex);
    return m_iconName;
}

void TabModel::setIconName(const QString& name)
{
    {
        QMutexLocker locker(&m_mutex);
        m_iconName = name;
    }
    Q_EMIT changed();
}

QColor TabModel::objectCountColor() const
{
    QMutexLocker locker(&m_mutex);
    return m_objectCountColor;
}

void TabModel::setObjectCountColor(const QColor& color)
{
    {
        QMutexLocker locker(&m_mutex);
        m_objectCountColor = color;
    }
    Q_EMIT changed();
}

void TabModel::setIsProcessing(bool processing)
{
    // Repeats are dropped: true set twice signals once.
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    Q_EMIT changed();
}

void TabModel::setObjectCount(qint64 count)
{
    // Not compared with the old count: setting 5 over 5 signals again.
    m_objectCount = count;
    Q_EMIT changed();
}

void TabModel::setIsEdited(bool edited)
{
    if (m_isEdited == edited)
        return;
    m_isEdited = edited;
    Q_EMIT changed();
}

void TabModel::setHasCloseButton(bool hasCloseButton)
{
    if (m_hasCloseButton == hasCloseButton)
        return;
    m_hasCloseButton = hasCloseButton;
    Q_EMIT changed();
}

#include "moc_TabModel.cpp"
