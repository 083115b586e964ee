/*
 * Defaults for a tab without a file: empty URL, no autosave.
 */
#include "QBTabDocument.h"

QBTabDocument::QBTabDocument(QObject* parent)
    : QObject(parent)
{
}

QBTabDocument::~QBTabDocument() = default;

QUrl QBTabDocument::fileURL() const
{
    return QUrl();
}

void QBTabDocument::doAutosave() {}
