#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXMultiCursorSelection.h>
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>
#include <QBNXMultiCursorTextView/View/QBNXKeyBindings.h>
#include <QBNXMultiCursorTextView/View/QBNXSelectionUndoItem.h>

#include <QPlainTextEdit>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class GCDTimer;
class QKeyEvent;
class QMimeData;
class QTextDocument;
class QBNXTextSource;

// A plain-text view with any number of carets and selections beside its own
// one: typing, deleting, moving, copying, cutting and pasting act at all of
// them at once, each such edit one undo step that also restores every caret.
//
// The text view's own selection is the main selection (first of
// selectedRanges()) and is what the text cursor shows; the further selected
// ranges and the extra carets are drawn by this class. With a single
// insertion range every command is the text view's own.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXMultiCursorTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    // Redo's keys: the platform's and Ctrl+Y.
    static bool isRedoKey(const QKeyEvent& event);
    explicit QBNXMultiCursorTextView(QWidget* parent = nullptr);
    ~QBNXMultiCursorTextView() override;

    // ---- Carets and selections ----

    // Every selected range, then an empty range per extra caret, ascending.
    QList<QBNXRange> insertionRanges() const;
    QList<QBNXRange> multipleCursorSelectionRange() const { return insertionRanges(); }
    // The ranges a user edit replaces.
    QList<QBNXRange> rangesForUserTextChange() const { return insertionRanges(); }
    // Two or more selected ranges and extra carets together.
    bool hasMultipleInsertions() const { return m_selection.hasMultipleInsertions(); }
    // Editable, with two or more insertion ranges.
    bool shouldUseCustomEditing() const;
    // The selection as (first line, line count), lines counted by line feeds from 0.
    QBNXRange selectedLineRange() const;

    // The text view's own selection: one range (maybe empty) or non-empty ranges.
    const QList<QBNXRange>& selectedRanges() const { return m_selection.selectedRanges(); }
    QBNXRange selectedRange() const { return m_selection.mainSelection(); }
    QBNXSelectionAffinity selectionAffinity() const { return m_selection.selectionAffinity(); }

    const QList<qint64>& insertionLocations() const { return m_selection.insertionLocations(); }
    void setInsertionLocations(const QList<qint64>& locations);
    const QList<qint64>& selectionOrigins() const { return m_selection.selectionOrigins(); }
    void setSelectionOrigins(const QList<qint64>& origins);
    const GCDTimer* insertionPointTimer() const { return m_insertionPointTimer.get(); }
    bool insertionPointOn() const { return m_insertionPointOn; }
    void setInsertionPointOn(bool on);
    bool isPerformingRectangularSelection() const { return m_isPerformingRectangularSelection; }
    QPointF mouseDownPoint() const { return m_mouseDownPoint; }
    bool floorMultipleCursorsXPosition() const { return m_floorMultipleCursorsXPosition; }
    void setFloorMultipleCursorsXPosition(bool floor);
    // The modifiers that turn a drag into a column of carets (Alt); window
    // managers that move windows on Alt+drag need another.
    Qt::KeyboardModifiers rectangularSelectionModifiers() const { return m_rectangularSelectionModifiers; }
    void setRectangularSelectionModifiers(Qt::KeyboardModifiers modifiers) { m_rectangularSelectionModifiers = modifiers; }

    // The normalisation of a proposed set (see QBNXSelectionNormalizer); changes nothing.
    void prepareForSelectionUpdate(const QList<QBNXRange>& proposal, QList<QBNXRange>* outSelectedRanges,
                                   QList<qint64>* outInsertionLocations) const;
    // Every selection change: sets the text view's selection, drops the
    // carets it covers or touches, resets the origins when the selection is
    // final and single, and updates the caret blinking. During an Alt-drag a
    // single proposed range becomes a column of carets.
    virtual void setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                                   bool stillSelecting);
    // One range: removes every extra caret first, so it ends the multi-caret state.
    virtual void setSelectedRange(QBNXRange range, QBNXSelectionAffinity affinity, bool stillSelecting);
    void setSelectedRange(QBNXRange range);
    // Empty ranges of the list become the extra carets, then the list is set.
    void setSelectedRanges(const QList<QBNXRange>& ranges);
    // Normalises and sets selections, carets and origins directly, without
    // registering anything for undo.
    void setSelectedRangesForUndo(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                                  const QList<qint64>& origins);
    // Sets the list as selections and carets, as one undo step.
    void setMultipleCursorSelectionRange(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity);
    // One selection per occurrence of the single selected text; false (and
    // nothing changes) without exactly one non-empty selection.
    bool selectAllOtherOccurences();

    // ---- Editing, clipboard and undo ----

    // With two or more insertion ranges the text replaces every one of them
    // (the replacement range is ignored); otherwise it replaces the
    // replacement range, or the selection when that is not found.
    virtual void insertText(const QString& text, QBNXRange replacementRange = QBNXRange{QBNXNotFound, 0});
    void insertText(const QString& text, const QList<QBNXRange>& replacementRanges);
    // One undo step replacing every range with the string; undoing it
    // restores rangesForUndo as carets and selections.
    void replaceRanges(const QList<QBNXRange>& ranges, const QList<QBNXRange>& rangesForUndo, const QString& string);
    // Replaces each range with its own string in one undo step, which puts
    // the carets back as they were; the ranges ascending and disjoint, one
    // string each. The caret ends after the first replacement. False, with
    // nothing changed, when the ranges are not of that form or the change is
    // refused.
    bool replaceRangesEach(const QList<QBNXRange>& ranges, const QStringList& strings);
    // Registers the present carets, selections, affinity and origins for undo.
    void storeCurrentStateForUndo();
    // Ends the run of typing: the next character typed is an undo step of its
    // own, at one caret or several (a save ends the run, as in every editor).
    void endTypingRun();

    virtual void deleteBackward();
    virtual void deleteForward();
    virtual void deleteWordBackward();
    virtual void deleteWordForward();
    virtual void deleteToBeginningOfLine();
    virtual void deleteToEndOfLine();
    // Deletes the composed character at (forward) or before every insertion
    // range; false with fewer than two.
    bool multipleDelete(bool forward);

    // The text of every insertion range joined by line feeds, as plain text.
    virtual void copyMultiCursorToClipboard();
    // Spreads the pasted lines over the insertion ranges (or, for a block
    // paste, down the lines from the caret); false leaves the paste to the
    // text view. A given text stands for the clipboard's plain text.
    bool handleMulticursorPaste(const std::optional<QString>& text = std::nullopt);
    void pasteAsPlainText();
    // Inserts the pasteboard's content of the type (plain text) at the
    // selection; false when it holds none.
    bool readSelectionFromPasteboard(const QMimeData* pasteboard, const QString& type);

    // After every finished change.
    virtual void didChangeText();
    // Texts over 1000 code units may be laid out in part; smaller ones are laid out whole.
    void invalidateNonContiguousLayout();
    bool allowsNonContiguousLayout() const { return m_allowsNonContiguousLayout; }
    // Whether the text may change; read-only views refuse.
    virtual bool shouldChangeTextInRanges(const QList<QBNXRange>& ranges, const QStringList& replacementStrings);
    bool shouldChangeTextInRange(QBNXRange range, const QString& replacementString);

    // ---- Keyboard commands ----

    void handleKeyboardAddCursorUp();
    void handleKeyboardAddCursorDown();
    void splitRangeIntoEndOfLineCursors();
    void moveSelectedLinesUp();
    void moveSelectedLinesDown();
    void duplicateSelectedLinesUp();
    void duplicateSelectedLinesDown();
    // Escape: with several insertion ranges only the first stays.
    virtual void cancelOperation();

    const QBNXKeyBindings& keyBindings() const { return m_keyBindings; }
    void setKeyBindings(const QBNXKeyBindings& bindings) { m_keyBindings = bindings; }

    // Signals a refused command.
    virtual void beep();

    // ---- Caret drawing and blinking, rectangular selection ----

    // Blinks the carets by the view's own timer when no caret of the text
    // view's own shows (every selected range non-empty) or during an Alt-drag.
    void updateInsertionPointTimer();
    void enableOwnInsertionPointTimer();
    void timerAction(GCDTimer* timer);
    bool needsDrawInsertionPoints() const;
    // The caret rectangle at a position, in viewport coordinates.
    QRectF insertionPointRectAt(qint64 position) const;
    // With several insertion ranges the whole visible area is repainted too.
    void setNeedsDisplayInRect(const QRectF& rect);
    // The column of carets for an Alt-drag over one range: a position on every
    // line whose text reaches the point's x; none with fewer than two.
    std::optional<QList<qint64>> insertionLocationsFrom(QPointF point, const QList<QBNXRange>& candidates) const;

    // ---- Caret movement ----

    // Every insertion range becomes a caret at the position the block gives
    // for its (location, length).
    void moveCursors(QBNXSelectionAffinity affinity, const std::function<qint64(qint64, qint64)>& block);
    // Every insertion range is extended from its anchor to the position the
    // block gives for its moving end.
    void moveCursorsAndModifySelection(bool forward, QBNXSelectionAffinity affinity,
                                       const std::function<qint64(qint64)>& block);
    qint64 upperInsertionLocationOf(qint64 position, qint64 lineOffset = 1) const;
    qint64 lowerInsertionLocationOf(qint64 position, qint64 lineOffset = 1) const;
    qint64 beginningOfLineFromCursor(qint64 position) const;
    // Home at one caret: to the line's first character, from there to its start.
    void moveToSmartLineStart(QTextCursor::MoveMode mode);
    qint64 endOfLineFromCursor(qint64 position) const;
    // The text's next word boundary from a position.
    qint64 nextWordFromIndex(qint64 position, bool forward) const;

    void moveLeft();
    void moveRight();
    virtual void moveUp();
    virtual void moveDown();
    void moveWordLeft();
    void moveWordRight();
    void moveToBeginningOfLine();
    void moveToEndOfLine();
    void moveBackward();
    void moveForward();
    void moveLeftAndModifySelection();
    void moveRightAndModifySelection();
    void moveUpAndModifySelection();
    void moveDownAndModifySelection();
    void moveWordLeftAndModifySelection();
    void moveWordRightAndModifySelection();
    void moveToBeginningOfLineAndModifySelection();
    void moveToEndOfLineAndModifySelection();
    void moveBackwardAndModifySelection();
    void moveForwardAndModifySelection();

    void scrollRangeToVisible(QBNXRange range);

    // The text as stored, line breaks as line feeds, and its length in UTF-16 code units.
    QString string() const;
    qint64 textLength() const;

public Q_SLOTS:
    // With several insertion ranges these act at all of them; otherwise they
    // are the text view's own. Undo and redo restore carets with the text.
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();

Q_SIGNALS:
    // The carets or selections changed (the text cursor's signals only cover the main one).
    void insertionRangesChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void doSetTextCursor(const QTextCursor& cursor) override;

    // Draws the further selections and every caret that is lit.
    virtual void drawInsertionRanges(QPainter& painter, const QRect& rect);

private:
    friend class QBNXSelectionUndoItem;

    enum class MouseMode { None, Platform, Rectangular, Adding };

    QBNXSelectionSnapshot snapshot() const;
    void restoreSelectionFromUndo(const QBNXSelectionSnapshot& state);
    void flushPendingRestore();
    void appendUndoItem(std::optional<QBNXSelectionSnapshot> onUndo, std::optional<QBNXSelectionSnapshot> onRedo);

    // The text view's own selection setter: shows the main selection with the
    // text cursor, without scrolling and without running the multi-caret logic.
    void setPlatformSelection(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity);
    // The two directions of the key commands that add a caret, move lines
    // and duplicate lines.
    void addKeyboardCursor(bool above);
    void moveSelectedLines(bool up);
    void duplicateSelectedLines(bool selectLowerCopy);
    void applyTextCursor();
    // After a change of the text view's selection: steps that follow the setter.
    void finishSelectionChange(qsizetype caretsBefore, bool stillSelecting);
    void selectionStateChanged();
    void platformCursorChanged();
    void connectDocument();
    void documentContentsChange(int position, int removed, int added);
    void documentContentsChanged();

    void deleteWith(int command);
    void applyLineMove(QBNXRange removed, qint64 insertionPoint, const QString& inserted, QBNXRange selection);
    void runKeyCommand(QBNXKeyBindings::Command command);
    bool handleMultipleInsertionKey(QKeyEvent* event);
    void replaceSingleSelection(QBNXRange range, const QString& text);

    void drawCarets(QPainter& painter, const QRect& rect);
    void drawFurtherSelections(QPainter& painter, const QRect& rect);
    bool platformCaretLit() const;
    QRectF caretRect(qreal x, qreal lineTop, qreal lineHeight) const;
    qreal blockTopInViewport(const QTextBlock& block) const;
    qint64 positionAt(QPointF viewportPoint) const;

    QBNXMultiCursorSelection m_selection;
    std::unique_ptr<GCDTimer> m_insertionPointTimer;
    bool m_insertionPointOn = false;
    bool m_isPerformingRectangularSelection = false;
    QPointF m_mouseDownPoint;
    bool m_floorMultipleCursorsXPosition = false;
    Qt::KeyboardModifiers m_rectangularSelectionModifiers = Qt::AltModifier;
    bool m_allowsNonContiguousLayout = false;
    QBNXKeyBindings m_keyBindings;

    // The caret width the text view had before its own caret was hidden.
    int m_caretWidth = 1;
    bool m_platformCaretHidden = false;

    int m_settingPlatformSelection = 0;
    int m_ownEdit = 0;
    // Where a run of typing at several carets left them, and the document's
    // revision then: the next character typed there joins the run's undo step.
    QList<QBNXRange> m_typingRunCarets;
    int m_typingRunRevision = -1;
    bool m_inDocumentChange = false;
    bool m_documentMovedCarets = false;
    bool m_pendingRestore = false;
    bool m_restoreScheduled = false;
    QPointer<QTextDocument> m_connectedDocument;
    QList<QMetaObject::Connection> m_documentConnections;

    MouseMode m_mouseMode = MouseMode::None;
    qint64 m_mouseAnchor = 0;
    QList<QBNXRange> m_addingBase;
};
