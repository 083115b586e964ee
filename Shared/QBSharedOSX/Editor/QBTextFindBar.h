#pragma once

#include "QBSharedExport.h"

#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QFrame>
#include <QList>
#include <QRegularExpressionMatch>

#include <optional>

class QBTextView;
class QLabel;
class QLineEdit;
class QRegularExpression;
class QToolButton;

// The editor's find bar, over the top right of the text: a search field,
// the options (Match Case, Whole Words, Regular Expression; Alt+C, Alt+W,
// Alt+X), the match count, previous and next, and Done; in its replace form
// a second row with the replacement, Replace and Replace All. Matches ignore
// case unless asked, wrap around the text's ends, and the match found is
// scrolled to the middle of the view. Return finds the next, Shift+Return the
// previous; Return in the replacement field replaces; Tab and Shift+Tab go
// through every control of the bar and stay in it; Escape closes the bar and
// gives the text the focus back. With regular expressions on, the
// replacement's \0 to \9 stand for the match and its groups, and \n, \t
// and \\ for a line break, a tab and a backslash.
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
    // (none for an empty search or an expression that does not compile).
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
    // The search's match that is exactly the range, if any.
    std::optional<QRegularExpressionMatch> matchAt(QBNXRange range) const;
    // "3 of 12", "12 matches" or "Not found" for the search field's text.
    void updateCount();
    void updateCountText();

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
        QList<QBNXRange> ranges;
    };
    mutable Found m_found;
    // The text searched, read once while the bar shows and the text stays
    // as it is: each letter typed in the field searches it again.
    mutable QString m_searchedText;
    mutable quint64 m_searchedTextChanges = 0;
    mutable bool m_hasSearchedText = false;
};
