#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeScopePickerViewController.h>

#include <QLineEdit>
#include <QWidget>

// The text field of the tree search and of the scope picker's filter: the
// action that follows emptying it is swallowed, so clearing the field runs
// no search and keeps what is shown.
class QBSHARED_EXPORT QBScopeSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit QBScopeSearchField(QWidget* parent = nullptr);
    bool ignoreNextSearch() const { return m_ignoreNextSearch; }
    void clearIgnoreNextSearch() { m_ignoreNextSearch = false; }

Q_SIGNALS:
    // Return, or the field emptied.
    void searchAction();

private:
    bool m_ignoreNextSearch = false;
};
