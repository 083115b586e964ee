#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

class QTextBlock;
class QTextDocument;

// Formats laid over a document's text without editing it: colours, the
// statement band and error marks live as formats of the laid-out lines
// (QTextLayout::setFormats), so they never enter the undo stack nor mark the
// document modified. They move with the text as it is edited; text that an
// edit joins onto a line loses its overlays (lostOverlays tells).
//
// One per document, a child of it, made on first use.
class MORROWCORE_EXPORT QBTemporaryAttributes : public QObject {
    Q_OBJECT

public:
    // The error mark (style 15, drawn as a red zig-zag); colouring keeps it.
    static constexpr int ErrorUnderlineProperty = QTextFormat::UserProperty + 0x5145;

    static QBTemporaryAttributes* forDocument(QTextDocument* document);
    // Whether the document's current change is only the relayout of overlays.
    static bool isApplyingOverlays(const QTextDocument* document);

    QTextDocument* document() const { return m_document; }

    // Changes between these are laid out once, at the outermost end.
    void beginEditing();
    void endEditing();

    // Every overlay property of the range is replaced by the format's; with
    // keepErrorMarks, error marks stay.
    void setAttributes(const QTextCharFormat& format, QBRange range, bool keepErrorMarks = false);
    // The format's properties are merged into those of the range.
    void addAttributes(const QTextCharFormat& format, QBRange range);
    void removeAttribute(int property, QBRange range);
    void removeAllAttributes();
    // The overlay at a character; an empty format where none lies.
    QTextCharFormat attributesAtIndex(qint64 index) const;

    // Whether an edit dropped overlays since the last call; clears the flag.
    bool takeLostOverlays();

private:
    explicit QBTemporaryAttributes(QTextDocument* document);

    enum class Operation { Set, SetKeepingErrors, Add, Remove };
    void modify(Operation operation, const QTextCharFormat& format, int property, QBRange range);
    void setBlockFormats(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats);
    void contentsChange(int position, int removed, int added);
    void blockCountChanged(int count);

    QPointer<QTextDocument> m_document;
    int m_editing = 0;
    qint64 m_dirtyFrom = -1;
    qint64 m_dirtyTo = -1;
    bool m_applying = false;
    bool m_lost = false;
    int m_blockCount = 1;
    // The properties an overlay may hold: a removal of any other has nothing
    // to find, so clearing marks that were never laid costs nothing.
    QSet<int> m_laidProperties;
};
