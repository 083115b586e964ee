#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Editor/QBTextLineIndex.h>

#include <QTextDocument>

// The SQL editor's text: a plain-text document that keeps its own line
// index (line breaks as QBTextLineIndex counts them, not Qt's blocks) and
// whose double-click and word moves stop at dots, so that one part of a
// dotted name such as schema.table.column is taken at a time.
class QBSHARED_EXPORT QBTextStorage : public QTextDocument {
    Q_OBJECT

public:
    explicit QBTextStorage(QObject* parent = nullptr);

    // The text with line feeds between blocks.
    QString string() const;
    qint64 length() const;
    const QBTextLineIndex& lineIndex() const { return m_lineIndex; }

    // The part of a dotted name around the index; a dot alone when the index is on one.
    QBRange doubleClickAtIndex(qint64 index) const;
    qint64 nextWordFromIndex(qint64 index, bool forward) const;
    // The word the text's own word boundaries give around an index.
    QBRange baseWordRangeAtIndex(qint64 index) const;

private:
    void contentsChanged(int position, int removed, int added);

    QBTextLineIndex m_lineIndex;
};
