#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeScopePickerViewController.h>

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

// The text field of the tree search and of the scope picker's filter. It
// searches as the user types (once typing pauses) and at once on Return; the
// action that follows emptying it is swallowed, so clearing the field runs
// no search and keeps what is shown.
class QBSHARED_EXPORT QBScopeSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit QBScopeSearchField(QWidget* parent = nullptr);
    bool ignoreNextSearch() const { return m_ignoreNextSearch; }
    void clearIgnoreNextSearch() { m_ignoreNextSearch = false; }
    // Whether the latest action came from Return, the user asking for the
    // search, rather than from a pause in typing.
    bool searchWasAsked() const { return m_searchWasAsked; }
    // Shows that the text is not finished yet (a pattern still being typed):
    // the text in the placeholder's colour, italic, the note as its tooltip.
    // An empty note shows the text as usual again.
    void setUnfinishedNote(const QString& note);
    QString unfinishedNote() const { return m_unfinishedNote; }

Q_SIGNALS:
    // Return, a pause in typing, or the field emptied.
    void searchAction();

private:
    bool m_ignoreNextSearch = false;
    bool m_searchWasAsked = false;
    QString m_unfinishedNote;
    // How long typing pauses before the search runs.
    QTimer m_typingPause;
};
