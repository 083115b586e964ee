/*
 * Saves the document behind a QObject, reached through several kinds of cast.
 */
#include "PlantedDocumentCast.h"

void plantedDocumentCast(QObject* owner)
{
    // A null owner or one of another type casts to null, and the save is skipped.
    if (auto* document = qobject_cast<Document*>(owner))
        document->save();
    if (auto* sqlDocument = qobject_cast<SQLDocument*>(owner))
        sqlDocument->save();
}

void plantedDocumentStaticCast(QObject* delegate)
{
    // No run-time check here: the delegate must be a Document and its parent a DocumentWindow.
    static_cast<Document*>(delegate)->save();
    static_cast<DocumentWindow*>(delegate->parent())->raise();
}

void plantedDocumentSubclassCast(QObject* owner, const std::shared_ptr<QObject>& held)
{
    if (auto* document = qobject_cast<PlantedDocument*>(owner))
        document->save();
    // The cast pointer shares ownership with held, keeping the document alive through the save.
    if (auto document = std::dynamic_pointer_cast<Document>(held))
        document->save();
    ((Document*)owner)->save();
}
