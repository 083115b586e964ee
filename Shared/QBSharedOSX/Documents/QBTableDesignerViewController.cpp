/*
 * Base for table designer tabs that must override initialize: reaching the one here logs a message
 * and ends the process.
 */
#include "QBTableDesignerViewController.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <cstdlib>

QBTableDesignerViewController::QBTableDesignerViewController(QWidget* parent)
    : TabViewController(parent)
{
}

QBTableDesignerViewController::~QBTableDesignerViewController() = default;

void QBTableDesignerViewController::initialize()
{
    // metaObject() is virtual, so a derived class with Q_OBJECT is named here.
    const QString message = QStringLiteral("%1:%2 must be overridden in a subclass/category")
                                .arg(QString::fromLatin1(metaObject()->className()), QStringLiteral("initialize"));
    // Logged first, as qFatal does not return.
    QBLogHelper::sharedInstance().logMessage(message);
    qFatal("%s", qPrintable(message));
}

void QBTableDesignerViewController::hasLostFocus()
{
    TabViewController::hasLostFocus();
}

void QBTableDesignerViewController::hasReceivedFocus()
{
    TabViewController::hasReceivedFocus();
}
