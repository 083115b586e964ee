#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXTextSource.h>

class QTextDocument;

// The caret model's view of a text document: its plain text, where every
// block break reads as a line feed, read in place.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXDocumentTextSource final : public QBNXTextSource {
public:
    explicit QBNXDocumentTextSource(const QTextDocument* document) : m_document(document) {}

    qint64 length() const override;
    char16_t at(qint64 index) const override;
    QString mid(qint64 position, qint64 count) const override;
    // Block numbers count the line feeds, without reading the text.
    qint64 lineFeedsBefore(qint64 position) const override;

    // The whole text as it is stored (no space for a no-break space), with line feeds.
    QString text() const;

private:
    const QTextDocument* m_document;
};
