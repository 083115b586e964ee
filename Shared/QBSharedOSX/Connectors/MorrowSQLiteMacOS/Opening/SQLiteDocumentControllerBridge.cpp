/*
 * Forwards document requests to the shared QBDocumentController, looked up afresh on each call, so
 * a controller may appear or go between calls.
 */
#include "SQLiteDocumentControllerBridge.h"

#include <QBSharedOSX/Documents/QBDocumentController.h>

QList<QObject*> SQLiteDocumentControllerBridge::documents() const
{
    QBDocumentController* controller = QBDocumentController::sharedDocumentController();
    return controller ? controller->documents() : QList<QObject*>();
}

void SQLiteDocumentControllerBridge::newDocument()
{
    // Without a controller the request is dropped silently.
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
        controller->newDocument();
}

QObject* SQLiteDocumentControllerBridge::currentDocument() const
{
    QBDocumentController* controller = QBDocumentController::sharedDocumentController();
    // A null result can also mean there is no controller.
    return controller ? controller->currentDocument() : nullptr;
}
