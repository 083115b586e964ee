#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Editor/QBCursorButton.h>
#include <QBSharedOSX/Editor/QBVerticalIndentTextView.h>

#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBRange.h>

#include <QColor>
#include <QPointer>
#include <QTextCursor>

#include <memory>
#include <optional>

class NoodleLineNumberView;
class QAction;
class QBHighlightRectCache;
class QBSyntaxHighlighter;
class QBTextStorage;
class QBTextViewLayoutManager;
class QBTextViewPreferencesDelegate;
class QMenu;
class QTimer;

// The SQL editor of every query tab: the multi-cursor text view with indent
// guides, a line-number gutter, colouring of the visible text through its
// highlighter, the band of the statement under the caret, error marks, the
// highlight of other occurrences of the selected text, a temporary string a
// caller can insert and take out again, and two scroll buttons.
//
// Every colour is an overlay of the laid-out lines: the text itself keeps
// only the theme's font, so colouring never adds an undo step nor marks the
// text modified. Main thread only.
class QBSHARED_EXPORT QBTextView : public QBVerticalIndentTextView {
    Q_OBJECT

public:
    explicit QBTextView(QWidget* parent = nullptr);
    ~QBTextView() override;

    static bool allowsLineWrapDisabled() { return true; }

    QBTextStorage* customTextStorage() const { return m_customTextStorage; }
    QBTextViewLayoutManager* customLayoutManager() const { return m_customLayoutManager; }
    NoodleLineNumberView* lineNumberView() const { return m_lineNumberView; }
    QBHighlightRectCache* highlightCache() const { return m_highlightCache.get(); }
    QBCursorButton* scrollToTopButton() const { return m_scrollToTopButton; }
    QBCursorButton* scrollToBottomButton() const { return m_scrollToBottomButton; }
    QAction* formatMenuItem() const { return m_formatMenuItem; }
    QAction* selectAllOccurrencesMenuItem() const { return m_selectAllOccurrencesMenuItem; }
    QAction* printMenuItem() const { return m_printMenuItem; }
    QAction* debugMenuItem() const { return m_debugMenuItem; }
    bool cleanupCalled() const { return m_cleanupCalled; }

    QBTextViewPreferencesDelegate* preferencesDelegate() const { return m_preferencesDelegate; }
    // Not owned; cleared by its owner before it goes. A new one applies the preferences.
    void setPreferencesDelegate(QBTextViewPreferencesDelegate* delegate);
    const std::shared_ptr<QBSyntaxHighlighter>& syntaxHighlighter() const { return m_syntaxHighlighter; }
    void setSyntaxHighlighter(const std::shared_ptr<QBSyntaxHighlighter>& highlighter);

    // ---- Look ----
    // Applies the preferences and the current theme.
    void applicationPreferencesChanged();
    void applyScrollbarPreferences();
    void enableLineNumbers();
    void disableLineNumbers();
    bool lineNumbersVisible() const;
    bool lineWrap() const { return m_lineWrap; }
    void setLineWrap(bool lineWrap);
    void updateLineWrap();
    // The theme's background inverted.
    QColor insertionPointColor() const { return m_insertionPointColor; }
    static QColor insertionPointColorForBackground(const QColor& background);
    void setString(const QString& string);

    // ---- Colouring and overlays ----
    // A full re-highlight 0.1 s after the last request.
    void highlight();
    void actualHighlight();
    void highlightCurrentVisibileRange(bool clearCache = false);
    // The visible pass itself, as the queued request runs it.
    void doHighlightCurrentVisibileRange(bool clearCache);
    QBRange visibleTextRange() const;
    QBRange selectedQueryRange() const { return m_selectedQueryRange; }
    void setSelectedQueryRange(QBRange range);
    QList<QRectF> rectArrayForSelectedQueryRange() const;
    // Error marks on each range; std::nullopt takes every mark off. Marks
    // set before stay.
    void setErrorRanges(const std::optional<QList<QBRange>>& ranges);
    void insertTemporaryString(const QString& string, QBRange range);
    void removeTemporaryString();
    const QString& temporaryString() const { return m_temporaryString; }
    QBRange temporaryStringRange() const;
    QBRange lastEditedRange() const { return m_lastEditedRange; }
    const QString& selectedText() const { return m_selectedText; }
    // The selection's text is taken 0.1 s after the last selection change.
    void updateSelectedText();
    // The preview a running completion inserted; (not found, not found) when none.
    QBRange partialWordCompletionRange() const { return m_partialWordCompletionRange; }
    void setPartialWordCompletionRange(QBRange range) { m_partialWordCompletionRange = range; }
    // Other places holding the selected text in the visible range.
    QList<QBRange> occurrenceRanges(QBRange visible) const;

    // ---- Scroll buttons ----
    void setupScrollButtonsInScrollView();
    void updateScrollButtonAppearance();
    void updateScrollButtonVisibility();
    void scrollToTop();
    void scrollToBottom();

    void setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                           bool stillSelecting) override;
    using QBVerticalIndentTextView::setSelectedRanges;
    void setSelectedRange(QBNXRange range, QBNXSelectionAffinity affinity, bool stillSelecting) override;
    using QBVerticalIndentTextView::setSelectedRange;
    void didChangeText() override;

    // Stops everything the view set up; owners call it when they close.
    void cleanup();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void customInit();
    // A full re-highlight, or only a colouring pass when the entries already fit the text.
    void requestHighlight();
    void initializeNotifications();
    void boundsChanged();
    void layoutGutter();
    void drawStatementBand(QPainter& painter, const QRect& rect);
    QList<QRectF> enclosingRects(QBRange range) const;
    void updateSelectedTextHighlight();
    void textContentsChanged(int position, int removed, int added);
    void applySelectionPalette();
    void forgetTemporaryString();
    void fixScrollerPositionBug(bool fixGutter);

    bool m_didRunCustomInit = false;
    bool m_cleanupCalled = false;
    bool m_notificationsInitialized = false;
    bool m_highlightQueued = false;
    bool m_queuedClearCache = false;
    QBTextStorage* m_customTextStorage = nullptr;
    QBTextViewLayoutManager* m_customLayoutManager = nullptr;
    NoodleLineNumberView* m_lineNumberView = nullptr;
    std::unique_ptr<QBHighlightRectCache> m_highlightCache;
    QAction* m_printMenuItem = nullptr;
    QAction* m_formatMenuItem = nullptr;
    QAction* m_selectAllOccurrencesMenuItem = nullptr;
    QAction* m_debugMenuItem = nullptr;
    QMenu* m_debugMenu = nullptr;
    QBRange m_partialWordCompletionRange{QBNotFound, QBNotFound};
    QString m_temporaryString;
    // Follows edits, so a stale range never removes the user's text.
    QTextCursor m_temporaryStringCursor;
    std::shared_ptr<const QString> m_previousSelectedText;
    std::shared_ptr<const QString> m_selectedTextObject;
    QString m_selectedText;
    QPointer<QBCursorButton> m_scrollToBottomButton;
    QPointer<QBCursorButton> m_scrollToTopButton;
    bool m_lineWrap = true;
    bool m_lineNumbersShown = true;
    QBTextViewPreferencesDelegate* m_preferencesDelegate = nullptr;
    std::shared_ptr<QBSyntaxHighlighter> m_syntaxHighlighter;
    QBRange m_selectedQueryRange{QBNotFound, 0};
    QBRange m_lastEditedRange{QBNotFound, 0};
    QColor m_insertionPointColor;
    QTimer* m_highlightTimer = nullptr;
    QTimer* m_selectedTextTimer = nullptr;
    QList<QBNotificationCenter::ObserverId> m_observers;
};
