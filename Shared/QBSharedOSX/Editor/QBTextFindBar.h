#pragma once

#include "QBSharedExport.h"

#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QFrame>
#include <QList>

class QBTextView;
class QLabel;
class QLineEdit;
class QToolButton;

// The editor's find bar, over the top right of the text: a search field,
// the match count, previous and next, and Done; in its replace form a second
// row with the replacement, Replace and Replace All. Matches ignore case and
// wrap around the text's ends, and the match found is scrolled to the middle
// of the view. Return finds the next, Shift+Return the previous; Return in
// the replacement field replaces; Escape closes the bar and gives the text
// the focus back.
class QBSHARED_EXPORT QBTextFindBar : public QFrame {
    Q_OBJECT

public:
    explicit QBTextFindBar(QBTextView* view);

    QLineEdit* searchField() const { return m_field; }
    QLineEdit* replaceField() const { return m_replaceField; }
    QLabel* statusLabel() const { return m_status; }
    // Shows the bar with its field focused and selected; the replace form
    // focuses the replacement when the search field already has text.
    void showBar(bool replacing = false);
    void hideBar();
    bool isReplacing() const { return m_replacing; }
    // Selects the next (or previous) match from the selection; false, with a
    // beep and "Not found", when the text holds none.
    bool findNext(bool backwards = false);
    // Replaces the selected match and finds the next; false when the
    // selection is not a match and none follows.
    bool replaceCurrent();
    // Replaces every match in one undo step; the number replaced.
    qsizetype replaceAll();
    // The matches of the search field's text in the editor, in text order.
    QList<QBNXRange> matches() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    void setReplacing(bool replacing);
    // "3 of 12", "12 matches" or "Not found" for the search field's text.
    void updateCount();

    QBTextView* m_view;
    QLineEdit* m_field;
    QLabel* m_status;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_done;
    QWidget* m_replaceRow;
    QLineEdit* m_replaceField;
    QToolButton* m_replace;
    QToolButton* m_replaceAll;
    bool m_replacing = false;
};
