#pragma once

#include "QBSharedExport.h"

#include <QFrame>

class QBTextView;
class QLabel;
class QLineEdit;
class QToolButton;

// The editor's find bar, over the top right of the text: a search field,
// previous and next, and Done. Matches ignore case and wrap around the
// text's ends; Return finds the next, Shift+Return the previous, Escape
// closes the bar and gives the text the focus back.
class QBSHARED_EXPORT QBTextFindBar : public QFrame {
    Q_OBJECT

public:
    explicit QBTextFindBar(QBTextView* view);

    QLineEdit* searchField() const { return m_field; }
    QLabel* statusLabel() const { return m_status; }
    // Shows the bar with its field focused and selected.
    void showBar();
    void hideBar();
    // Selects the next (or previous) match from the selection; false, with a
    // beep and "Not found", when the text holds none.
    bool findNext(bool backwards = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();

    QBTextView* m_view;
    QLineEdit* m_field;
    QLabel* m_status;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_done;
};
