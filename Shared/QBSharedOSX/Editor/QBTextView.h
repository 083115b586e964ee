#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Editor/Completion/QBTextViewCompletionsWindow.h>
#include <QBSharedOSX/Editor/QBCursorButton.h>
#include <QBSharedOSX/Editor/QBVerticalIndentTextView.h>

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBRange.h>

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QTextCursor>
#include <QVariantMap>

#include <QKeySequence>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class NoodleLineNumberView;
class QAction;
class QBTextViewCompletionDelegate;
class QBTextViewMenuHelperDelegate;
class QElapsedTimer;
class QFocusEvent;
class QBHighlightRectCache;
class QBStyledText;
class QBSyntaxHighlighter;
class QBTextFindBar;
class QBTextStorage;
class QBTextViewLayoutManager;
class QBTextViewPreferencesDelegate;
class QLineEdit;
class QMenu;
class QPrinter;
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
    // Wraps whatever the editor preference says: a text to be read whole
    // before the user confirms it.
    void setAlwaysWrapsLines(bool always);
    // The theme's background inverted.
    QColor insertionPointColor() const { return m_insertionPointColor; }
    static QColor insertionPointColorForBackground(const QColor& background);
    void setString(const QString& string);
    // A long text still going in a piece at a time: not whole yet, so
    // nothing may edit or search it; the view is read-only meanwhile, and
    // textFilled() follows the last piece on the next turn of the event loop.
    bool isFillingText() const { return m_fillingText; }
    void setFillingText(bool filling);

    // ---- Colouring and overlays ----
    // A full re-highlight 0.1 s after the last request.
    void highlight();
    void actualHighlight();
    void highlightCurrentVisibileRange(bool clearCache = false);
    // The visible pass itself, as the queued request runs it.
    void doHighlightCurrentVisibileRange(bool clearCache);
    QBRange visibleTextRange() const;
    // The shown part of the text, in document coordinates. Scrolled fully
    // left with the gutter shown and wrapping off, it starts the gutter's
    // width further left: the gutter counts as visible.
    QRectF visibleRect() const;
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
    // The text as the user wrote it: without the temporary string.
    QString stringWithoutTemporaryString() const;
    // What the user typed: without the temporary string and without the grey
    // preview of the completion the popup has selected.
    QString typedString() const;
    QBRange lastEditedRange() const { return m_lastEditedRange; }
    // The text as it is now becomes the reference the edits that follow are
    // told apart from.
    void markTextAsReference() { m_changedSinceReference = QBRange{0, 0}; m_referenceEdited = false; m_referenceKnown = true; }
    // Where the text may read otherwise than the reference: outside this
    // part, the text before it and the text after it are the reference's own
    // beginning and end. The whole text while no reference was marked.
    QBRange changedSinceReference() const;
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

    // ---- Clipboard and line commands ----
    // Paste, as plain text with line endings made line feeds; the clipboard
    // itself is never rewritten. A paste within 0.1 s of the last one is dropped.
    void pasteText();
    bool debouncePaste();
    void handlePaste();
    // Plain text of every range joined by line feeds, HTML, and the
    // multiple-selection list when there are several ranges.
    void copyMultiCursorToClipboard() override;
    static QByteArray plistForMultiContentSelectionArray(const QList<qint64>& counts);
    // The coloured text as RTF in the font, every run on the background;
    // characters beyond ASCII are written as \u escapes.
    static QByteArray rtfData(const QBStyledText& text, const QFont& font, const QColor& background);
    // The caret's line with its line feed, when nothing is selected.
    void copyCurrentLine();
    void onShiftLeft();
    void onShiftRight();
    void commentUncomment();
    // 1 adds the prefix to every selected line, 0 removes it, -1 toggles by
    // the first line; false (with a beep) when nothing changed.
    bool toggleLinePrefix(const QString& prefix, int forcedState);
    void lowercaseSelectedText();
    void uppercaseSelectedText();
    // Replaces the selection, or the whole text when nothing is selected,
    // with the menu delegate's formatted text, as one undoable edit. A text
    // of formatInBackgroundLength characters or more is formatted on a
    // worker under a progress sheet with Cancel; text changed meanwhile is
    // kept and the result dropped. queryFormatted() tells the outcome.
    void onFormatQuery();
    static constexpr qsizetype formatInBackgroundLength = 20000;
    bool isFormattingQuery() const { return bool(m_formatProgress); }
    // Pixels between the line numbers' gutter and the text's clipping edge.
    static constexpr int gutterTextMargin = 4;
    void onSelectAllOccurances(QBRange range);
    // Asks for a range in a sheet and selects it (clipped to the text).
    void onSelectRange();
    // Asks for a line in a sheet and puts the caret at its start.
    void onGoToLine();
    void goToLine(quint64 line);
    void selectTypedRange(QBRange range);
    QString tabString() const;
    QBTextViewMenuHelperDelegate* menuDelegate() const { return m_menuDelegate; }
    // Not owned; cleared by its owner before it goes.
    void setMenuDelegate(QBTextViewMenuHelperDelegate* delegate) { m_menuDelegate = delegate; }
    int beepCount() const { return m_beepCount; }
    // Prints the text in the printer theme's colours on white. Without a
    // printer the print dialog is asked first (through the dialog provider).
    // Printing is MorrowPrinting's module: when it cannot be loaded, an alert
    // says why and nothing prints.
    void onPrint();
    bool printDocument(QPrinter* printer);
    // The host's find action (the signal below), then the selection goes into the find bar's field.
    void performFindPanelAction();
    // The same with the bar's replace row (the view's own bar only).
    void performReplacePanelAction();
    // Find Next and Find Previous: the find bar's search again from the
    // selection (the selection becomes the search when there is none yet).
    void findAgain(bool backwards);
    void setFindBarSearchField(QLineEdit* field);
    // The view's own find bar, made by the first find when no host gave a field.
    QBTextFindBar* findBar() const;
    // Keeps room above the text, so a bar over its top covers none of it.
    void setTopInset(int inset);

    // The application menu's commands, as the responder chain delivers them.
    Q_INVOKABLE void onShiftLeft(const QVariant& sender);
    Q_INVOKABLE void onShiftRight(const QVariant& sender);
    Q_INVOKABLE void onGoToLine(const QVariant& sender);
    Q_INVOKABLE void onPrint(const QVariant& sender);
    Q_INVOKABLE void performFindPanelAction(const QVariant& sender);
    Q_INVOKABLE void performReplacePanelAction(const QVariant& sender);
    Q_INVOKABLE void performFindNextAction(const QVariant& sender);
    Q_INVOKABLE void performFindPreviousAction(const QVariant& sender);
    Q_INVOKABLE void onAddCaretAbove(const QVariant& sender);
    Q_INVOKABLE void onAddCaretBelow(const QVariant& sender);
    // The Edit menu's bracket commands, as their editor chords do.
    Q_INVOKABLE void onJumpToMatchingBracket(const QVariant& sender);
    Q_INVOKABLE void onSelectToMatchingBracket(const QVariant& sender);
    // Shifting needs an editable text; the other commands are always there.
    Q_INVOKABLE bool validateMenuItem(const QByteArray& action, const QString& title) const;
    // Undo and redo end a completion session first.
    void undo();
    void redo();
    void onUndo();
    void onRedo();
    // Debug commands of the context menu.
    void onToggleSyntaxHighlightDebug(bool on);
    void onRehighlight();
    // The request the completion source would get, and its answer with the
    // connection's foreign keys: "query", "range", "entries", "foreignKeys".
    void debugAutocomplete(const std::function<void(const QVariantMap&)>& block);
    // Shows the dictionary above as JSON, read-only, in a sheet.
    void onDebugAutocomplete();
    void onDebugLoadForeignKeys();
    void beep() override;

    // ---- Keys ----
    // Ctrl is the platform's Command here, so the chords the editor keeps for
    // itself use Alt; each list can be replaced from the shortcut preferences.
    enum class EditorCommand { JumpToMatchingBracket, SelectToMatchingBracket, InsertLineFeed };
    QList<QKeySequence> editorShortcuts(EditorCommand command) const;
    void setEditorShortcuts(EditorCommand command, const QList<QKeySequence>& shortcuts);
    bool handleMoveToMatchingBracket(bool extend);
    bool handleReplaceBracketIfNeeded(QChar opening, QChar closing);
    bool handleReplaceQuoteIfNeeded(QChar quote, qint64 startQuotePosition);
    void insertBracket(const QString& opening, const QString& closing);
    void insertAutoIndent();
    QChar nextCharacter() const;
    QChar lastCharacter() const;
    // The partner character flashed last (the find indicator); QBNotFound when none.
    qint64 lastFlashedIndex() const { return m_lastFlashedIndex; }
    // True while the find indicator is drawn over that character.
    bool isFlashing() const;
    // Inserts the string in place of the selection and leaves the caret before it.
    void insertTextAfterInsertionPoint(const QString& string);
    // The last key presses the editor examined, newest first, at most 50.
    void addToDebugHistory(const QVariantMap& record);
    const QList<QVariantMap>& debugHistory() const { return m_debugHistory; }
    static QString debugTimeDisplay();
    // Inserts typed text: drives completion requests and the popup.
    void insertText(const QString& text, QBNXRange replacementRange = QBNXRange{QBNXNotFound, 0}) override;
    using QBVerticalIndentTextView::insertText;

    // ---- Keyword case while typing ----
    void handleAutoCapitalizeKeywords(bool afterCompletion);

    // ---- Completion session ----
    QBTextViewCompletionDelegate* completionDelegate() const { return m_completionDelegate; }
    // Not owned; cleared by its owner before it goes.
    void setCompletionDelegate(QBTextViewCompletionDelegate* delegate) { m_completionDelegate = delegate; }
    QBTextViewCompletionsWindow* completionsWindow() const { return m_completionsWindow; }
    QTimer* completionTimer() const { return m_completionTimer; }
    const QString& partialWordBeforeCompletionWindow() const { return m_partialWord; }
    void complete();
    // The connection's names were read again: a completion the user asked
    // for that found no such name, and waits for them, asks once more.
    void completionNamesUpdated();
    void enqueueCompletionWindow(double delay);
    void doCompletion(bool timerTriggered);
    void didGetCompletions(const std::optional<QList<QBAutocompleteEntryPtr>>& completions, const QString& parentWord,
                           bool timerTriggered, QBRange partialWordRange);
    void updateCompletion();
    void doUpdateCompletions(const std::optional<QList<QBAutocompleteEntryPtr>>& completions,
                             const QString& parentWord, QBRange partialWordRange);
    void navigateCompletion();
    void insertCompletion();
    void removeCompletionText();
    void cancelCompletionWithoutDoingAnyReplacements();
    void cancelCompletionAndRemovePartialText();
    void cleanupCompletion();
    void invalidateAutocomplete();
    bool isAutocompleteWindowVisible() const;
    // Whether losing focus this way keeps a completion session: a menu of the
    // editor's own, or its completion list taking the activation.
    bool focusOutKeepsCompletion(const QFocusEvent& event) const;
    // The caret's rectangle in global coordinates, where the popup goes.
    QRect caretScreenRect() const;

    // ---- Context menu and drops ----
    // The menu of a right-click at the point (viewport coordinates); the caller owns it.
    QMenu* menuForEvent(QPoint position);
    // Loads a dropped file (regular files up to the cap, read off the main thread).
    void loadDroppedFile(const QString& path);
    static constexpr qint64 maximumDroppedFileSize = 64 * 1024 * 1024;

Q_SIGNALS:
    // The find command: the host shows its find bar.
    void findPanelActionRequested();
    // A dropped file was read (or refused) and the text replaced when it had any.
    void droppedFileLoaded(bool success);
    // Format Query ended: replaced is false when nothing changed (cancelled,
    // already formatted, or the text was edited while it ran).
    void queryFormatted(bool replaced);
    // The text that went in a piece at a time is whole.
    void textFilled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool processKeyDown(QKeyEvent* event);
    bool processKeyEvent(QKeyEvent* event, bool* isCommentOrString);
    bool highlightMatchingBracketIfRequired(QKeyEvent* event);
    bool handleCompletionKey(QKeyEvent* event);
    void caseAfterTyping(const QString& typed, bool wasInCommentOrString);
    void flashCharacter(qint64 index);
    qint64 findPartner(QChar bracket, qint64 position, bool right);
    void showFindBar(bool replacing);
    // Formats the range (the selection, or the whole text) as Format Query does.
    void formatRange(QBNXRange range, bool partial);
    void replaceUndoable(QBRange range, const QString& string);
    using CompletionsBlock = std::function<void(const std::optional<QList<QBAutocompleteEntryPtr>>&, const QString&, QBRange)>;
    void getCompletions(const CompletionsBlock& block);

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
    void noteChangeSinceReference(qint64 position, qint64 removed, qint64 added);
    void applySelectionPalette();
    void forgetTemporaryString();
    void recordKeyPress(const QKeyEvent* event);
    void applyEditorShortcutPreferences();
    void drawFlash(QPainter& painter);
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
    bool m_fillingText = false;
    bool m_readOnlyBeforeFill = false;
    bool m_lineWrap = true;
    bool m_alwaysWrapsLines = false;
    bool m_lineNumbersShown = true;
    // Room above the text (the find bar's, while it shows).
    int m_topInset = 0;
    QBTextViewPreferencesDelegate* m_preferencesDelegate = nullptr;
    std::shared_ptr<QBSyntaxHighlighter> m_syntaxHighlighter;
    QBRange m_selectedQueryRange{QBNotFound, 0};
    QBRange m_lastEditedRange{QBNotFound, 0};
    QBRange m_changedSinceReference{0, 0};
    bool m_referenceEdited = false;
    bool m_referenceKnown = false;
    QColor m_insertionPointColor;
    QTimer* m_highlightTimer = nullptr;
    QTimer* m_selectedTextTimer = nullptr;
    QList<QBNotificationCenter::ObserverId> m_observers;

    QBTextViewMenuHelperDelegate* m_menuDelegate = nullptr;
    QBTextViewCompletionDelegate* m_completionDelegate = nullptr;
    QPointer<QBTextViewCompletionsWindow> m_completionsWindow;
    QTimer* m_completionTimer = nullptr;
    QBRange m_selectedRangeBeforeCompletionWindow{QBNotFound, 0};
    // Where an asked-for completion waits for the names read again: the
    // caret and the text's revision, which must not change meanwhile.
    std::optional<std::pair<qint64, int>> m_completionAwaitingNames;
    // Where the names were last read again for: once a place, so a name that
    // does not exist costs one read, not one per Ctrl+Space.
    std::optional<std::pair<qint64, int>> m_namesReadAgainFor;
    QString m_partialWord;
    qint64 m_insertPartialWordLocation = 0;
    std::unique_ptr<QElapsedTimer> m_lastPasteTime;
    qint64 m_lastFlashedIndex = QBNotFound;
    QTimer* m_flashTimer = nullptr;
    QPointer<QLineEdit> m_findBarSearchField;
    QPointer<QBTextFindBar> m_findBar;
    QList<QVariantMap> m_debugHistory;
    // The undo steps right after the preview went in: while they are the same, the preview is the last edit.
    int m_previewUndoSteps = -1;
    int m_beepCount = 0;
    std::array<QList<QKeySequence>, 3> m_editorShortcuts;
    // The running background format: shared with its worker.
    struct FormatProgress {
        std::atomic<bool> cancelled{false};
        std::atomic<double> fraction{0};
    };
    std::shared_ptr<FormatProgress> m_formatProgress;
    void applyFormattedQuery(QBNXRange range, const QString& original, const std::optional<QString>& formatted,
                             bool keepSelection);
};
