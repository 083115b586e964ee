#pragma once

#include "QBSharedExport.h"

#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QFrame>
#include <QList>
#include <QRegularExpressionMatch>
#include <QTextCursor>

#include <optional>

class QBTextView;
class QLabel;
class QLineEdit;
class QRegularExpression;
class QToolButton;

// The editor's find bar, over the top right of the text: a search field,
// the options (Match Case, Whole Words, Regular Expression, In Selection;
// Alt+C, Alt+W, Alt+X, Alt+L), the match count, previous and next, and
// Done; in its replace form a second row with the replacement, Replace and
// Replace All. Matches ignore
// case unless asked, wrap around the text's ends, and the match found is
// scrolled to the middle of the view. Return finds the next, Shift+Return the
// previous; Return in the replacement field replaces; Tab and Shift+Tab go
// through every control of the bar and stay in it; Escape closes the bar and
// gives the text the focus back. With regular expressions on, the
// replacement's \0 to \9 stand for the match and its groups, and \n, \t
// and \\ for a line break, a tab and a backslash. In Selection keeps finding
// and replacing inside the text the user last selected (not a match the bar
// selected), which grows and shrinks with the replacements made in it.
class QBSHARED_EXPORT QBTextFindBar : public QFrame {
    Q_OBJECT

public:
    explicit QBTextFindBar(QBTextView* view);

    QLineEdit* searchField() const { return m_field; }
    QLineEdit* replaceField() const { return m_replaceField; }
    QLabel* statusLabel() const { return m_status; }
    QToolButton* matchCaseButton() const { return m_matchCase; }
    QToolButton* wholeWordsButton() const { return m_wholeWords; }
    QToolButton* regularExpressionButton() const { return m_regularExpression; }
    QToolButton* inSelectionButton() const { return m_inSelection; }
    // The text In Selection searches: the user's last selection, empty
    // (location 0) while there is none.
    QBNXRange searchScope() const;
    QToolButton* replaceButton() const { return m_replace; }
    QToolButton* replaceAllButton() const { return m_replaceAll; }
    // The bar's controls in their Tab order (the replace row's only while it shows).
    QList<QWidget*> tabOrder() const;
    // Shows the bar with its field focused and selected; the replace form
    // focuses the replacement when the search field already has text.
    void showBar(bool replacing = false);
    void hideBar();
    bool isReplacing() const { return m_replacing; }
    // Selects the next (or previous) match from the selection; false, with a
    // beep and "Not found", when the text holds none.
    bool findNext(bool backwards = false);
    // The selection as the search: exactly its text, escaped under regular
    // expressions. False, leaving the field, for no selection or one over
    // several lines.
    bool useSelection();
    // Find Next and Find Previous of the Edit menu: with nothing to look for
    // yet, the selection becomes the search (else the bar opens for one).
    void findAgain(bool backwards);
    // Replaces the selected match and finds the next; false when the
    // selection is not a match and none follows.
    bool replaceCurrent();
    // Replaces every match in one undo step; the number replaced.
    qsizetype replaceAll();
    // The matches of the search field's text in the editor, in text order
    // (none for an empty search or an expression that does not compile);
    // under In Selection only those inside the selection searched.
    QList<QBNXRange> matches() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    void setReplacing(bool replacing);
    // The search as an expression under the options; invalid for an empty
    // search or a pattern that does not compile.
    QRegularExpression expression() const;
    // The text that replaces one match: the field as typed, or with its
    // group references filled under regular expressions.
    QString replacementFor(const QRegularExpressionMatch& match) const;
    // Every non-empty match of the search in one pass over the text.
    QList<QRegularExpressionMatch> matchList() const;
    // Whether the match lies where the search looks: anywhere, or inside
    // the selection searched under In Selection.
    bool inScope(qsizetype start, qsizetype length) const;
    // The user's selection, kept as the text to search within; a selection
    // the bar made, or the one taken as the search, is none.
    void takeScopeFromSelection();
    // After the bar replaced matches inside the selection searched: it
    // keeps its start and ends where the replaced text now ends.
    void resizeScope(qint64 start, qint64 end);
    // Selects a range of the bar's own: it never becomes the scope.
    void selectFound(QBNXRange range);
    // The search's match that is exactly the range, if any.
    std::optional<QRegularExpressionMatch> matchAt(QBNXRange range) const;
    // "3 of 12", "12 matches" or "Not found" for the search field's text.
    void updateCount();
    void updateCountText();
    // "Not found", or "No selection" when In Selection has none to search.
    QString notFoundText() const;

    QBTextView* m_view;
    // A find asked for while the text was still going in, made once it is whole.
    std::optional<bool> m_findWhenWhole;
    QLineEdit* m_field;
    QLabel* m_status;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_done;
    QToolButton* m_matchCase;
    QToolButton* m_wholeWords;
    QToolButton* m_regularExpression;
    QToolButton* m_inSelection;
    // The user's last selection, moving with the edits around it; no
    // selection while there is none.
    QTextCursor m_scope;
    // Set while the bar selects or edits the text itself.
    bool m_selecting = false;
    QWidget* m_replaceRow;
    QLineEdit* m_replaceField;
    QToolButton* m_replace;
    QToolButton* m_replaceAll;
    bool m_replacing = false;
    // Edits of the text so far, and the last search's matches with what
    // they were found for: the count and the next match share one pass.
    quint64 m_textChanges = 0;
    struct Found {
        QString needle;
        int options = -1;
        quint64 textChanges = 0;
        QBNXRange scope;
        QList<QBNXRange> ranges;
    };
    mutable Found m_found;
    // The text searched, read once while the bar shows and the text stays
    // as it is: each letter typed in the field searches it again.
    mutable QString m_searchedText;
    mutable quint64 m_searchedTextChanges = 0;
    mutable bool m_hasSearchedText = false;
};
