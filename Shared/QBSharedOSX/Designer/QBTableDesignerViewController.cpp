/*
 * Supplies the base behaviour of a table designer tab: operations a subclass has to provide log
 * the class and operation name, then end the program through qFatal, while focus changes pass on
 * to TabViewController.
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
    const QString message = QStringLiteral("%1:%2 must be overridden in a subclass/category")
                                .arg(QString::fromLatin1(metaObject()->className()), QStringLiteral("initialize"));
    QBLog(message);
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

void QBTableDesignerViewController::mustBeOverridden(const char* operation) const
{
    // metaObject() is virtual, so the text names the most derived class declared with Q_OBJECT: a
    // FooDesigner without columns() gives "FooDesigner:columns must be overridden in a
    // subclass/category".
    const QString message = QStringLiteral("%1:%2 must be overridden in a subclass/category")
                                .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(operation));
    // Logged first, since qFatal does not return.
    QBLog(message);
    qFatal("%s", qPrintable(message));
}

QVariantList QBTableDesignerViewController::columns()
{
    // No return statement follows because mustBeOverridden is [[noreturn]].
    mustBeOverridden("columns");
}

void QBTableDesignerViewController::tabBeganProcessing()
{
    mustBeOverridden("tabBeganProcessing");
}

void QBTableDesignerViewController::tabFinishedProcessing()
{
    mustBeOverridden("tabFinishedProcessing");
}

void QBTableDesignerViewController::tableColumnsWereUpdated()
{
    mustBeOverridden("tableColumnsWereUpdated");
}

#include "moc_QBTableDesignerViewController.cpp"
