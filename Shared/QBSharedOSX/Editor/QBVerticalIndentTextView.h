#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Editor/QBLineEntry.h>

#include <QBNXMultiCursorTextView/QBNXMultiCursorTextView.h>

#include <QLineF>
#include <QList>

// The multi-cursor text view with a tab size and indent guides: thin
// vertical lines at each indentation level of the lines in view, joined
// across consecutive indented lines. Guides are computed at every paint.
class QBSHARED_EXPORT QBVerticalIndentTextView : public QBNXMultiCursorTextView {
    Q_OBJECT

public:
    // Texts longer than this get no guides.
    static constexpr qint64 MaximumGuidedLength = 0x100000;

    explicit QBVerticalIndentTextView(QWidget* parent = nullptr);

    // Columns per tab and per level; 0 stands for 4.
    quint64 tabSize() const { return m_tabSize; }
    void setTabSize(quint64 tabSize);
    const QString& tabReplacement() const { return m_tabReplacement; }

    void setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                           bool stillSelecting) override;
    using QBNXMultiCursorTextView::setSelectedRanges;

    // The guide pieces of a row: its text from its first character, its top
    // and bottom, its character range.
    static QList<QBLineEntry> entriesForLine(const QString& rowText, quint64 tabSize, double spaceWidth, double yTop,
                                             double yBottom, quint64 characterStart, quint64 characterEnd);
    static QList<QBLineEntry> combineAdjacentEntriesWithMatchingX(const QList<QBLineEntry>& entries);
    // The lines to stroke for merged pieces, with the offset o (0.1 × line height).
    static QList<QLineF> drawSegments(const QList<QBLineEntry>& entries, double lineHeightOffset);
    // The pieces of the rows in view, in viewport coordinates.
    QList<QBLineEntry> visibleIndentEntries() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawIndentGuides(QPainter& painter);

private:
    quint64 m_tabSize = 4;
    QString m_tabReplacement = QStringLiteral("    ");
};
