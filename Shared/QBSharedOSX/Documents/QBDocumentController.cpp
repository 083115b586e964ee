/*
 * Keeps the list of open documents, creates them directly or through factories looked up by type
 * name, and signals when one is added or removed. The list holds QPointers, so a document deleted
 * elsewhere reads as null instead of dangling. New documents pass through addDocument(), which
 * also gives those without a parent to the controller.
 */
#include "QBDocumentController.h"

#include "Documents/Document.h"
#include "Documents/SQLDocument.h"
#include "Routing/QBResponderChain.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace {

QPointer<QBDocumentController>& sharedController()
{
    // The pointer clears itself when the controller is destroyed, so a controller created later
    // can become the shared one.
    static QPointer<QBDocumentController> controller;
    return controller;
}

QHash<QString, QBDocumentController::DocumentFactory>& documentTypes()
{
    static QHash<QString, QBDocumentController::DocumentFactory> types = {
        {QStringLiteral("SQLDocument"), [](const QUrl& url, QBError* error) -> QObject* { return SQLDocument::makeForURL(url, error); }},
    };
    return types;
}

} // namespace

QBDocumentController::QBDocumentController(QObject* parent)
    : QObject(parent)
{
    // The first controller stays the shared one; further ones work but are not returned by
    // sharedDocumentController().
    if (!sharedController())
        sharedController() = this;
}

QBDocumentController::~QBDocumentController()
{
    // Documents close before the controller goes; what is left goes with it.
    const QList<QPointer<QObject>> documents = m_documents;
    // The member list is emptied first and a copy is walked, because deleting a document emits
    // destroyed, whose handler changes m_documents. An entry deleted along with another is null by
    // then, and deleting null does nothing.
    m_documents.clear();
    for (const QPointer<QObject>& document : documents)
        delete document.data();
}

QBDocumentController* QBDocumentController::sharedDocumentController()
{
    return sharedController();
}

QList<QObject*> QBDocumentController::documents() const
{
    QList<QObject*> documents;
    for (const QPointer<QObject>& document : m_documents) {
        if (document)
            documents.append(document);
    }
    return documents;
}

QObject* QBDocumentController::currentDocument() const
{
    QWidget* window = QApplication::activeWindow();
    QObject* document = window ? QBResponderChain::documentForWindow(window->window()) : nullptr;
    // A document that belongs to the active window but is not listed here does not count as
    // current.
    return document && m_documents.contains(document) ? document : nullptr;
}

void QBDocumentController::addDocument(QObject* document)
{
    if (!document || m_documents.contains(document))
        return;
    m_documents.append(document);
    // An existing parent keeps ownership.
    if (!document->parent())
        document->setParent(this);
    connect(document, &QObject::destroyed, this, [this, document] { m_documents.removeAll(document); });
    Q_EMIT documentAdded(document);
}

void QBDocumentController::removeDocument(QObject* document)
{
    // This only takes the document off the list; it is neither deleted nor given another parent.
    // The signal is sent only if it was listed.
    if (m_documents.removeAll(document) > 0)
        Q_EMIT documentRemoved(document);
}

Document* QBDocumentController::newDocument()
{
    auto* document = new Document(this);
    // Added before it is shown, so directly connected receivers of documentAdded run before the
    // window appears.
    addDocument(document);
    document->showWindows();
    return document;
}

QObject* QBDocumentController::makeDocumentWithContentsOfURL(const QUrl& url, const QString& typeName, QBError* error)
{
    const auto it = documentTypes().constFind(typeName);
    if (it == documentTypes().constEnd()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("The document type %1 is not known.").arg(typeName)));
        return nullptr;
    }
    QObject* document = (*it)(url, error);
    // A factory that returns null leaves the list unchanged, and the caller gets null.
    if (document)
        addDocument(document);
    return document;
}

bool QBDocumentController::tryOpenSQLiteURL(const QUrl&)
{
    return false;
}

void QBDocumentController::registerDocumentType(const QString& typeName, DocumentFactory factory)
{
    // Registering a known name replaces its factory, including the built-in one for "SQLDocument".
    documentTypes().insert(typeName, std::move(factory));
}

#include "moc_QBDocumentController.cpp"
