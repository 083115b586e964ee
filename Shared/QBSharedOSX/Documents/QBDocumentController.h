#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class Document;
class QBError;

// The application's list of open documents: main-window documents
// (`Document`) and tab documents made from files. The first controller made
// is the shared one for the process (the application makes it at launch).
// Main thread only.
class QBSHARED_EXPORT QBDocumentController : public QObject {
    Q_OBJECT

public:
    // Makes a document of a type from a file; null with the error when it
    // cannot. The caller owns the result.
    using DocumentFactory = std::function<QObject*(const QUrl& url, QBError* error)>;

    explicit QBDocumentController(QObject* parent = nullptr);
    ~QBDocumentController() override;

    // The shared controller, or null before the application made one.
    static QBDocumentController* sharedDocumentController();

    // The open documents in the order they were added.
    QList<QObject*> documents() const;
    // The document of the active window (a tab document's parent when the
    // tab is attached), else null.
    QObject* currentDocument() const;
    void addDocument(QObject* document);
    void removeDocument(QObject* document);

    // Makes a main-window document, adds it and shows its window.
    virtual Document* newDocument();
    // A document of the registered type from the file; null (with the error)
    // when the type is unknown or the file cannot be read.
    QObject* makeDocumentWithContentsOfURL(const QUrl& url, const QString& typeName, QBError* error = nullptr);
    // True when the file was opened as a database connection; the base opens none.
    virtual bool tryOpenSQLiteURL(const QUrl& url);
    static void registerDocumentType(const QString& typeName, DocumentFactory factory);

Q_SIGNALS:
    void documentAdded(QObject* document);
    void documentRemoved(QObject* document);

private:
    QList<QPointer<QObject>> m_documents;
};
