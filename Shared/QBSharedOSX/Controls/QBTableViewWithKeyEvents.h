#pragma once

#include "QBSharedExport.h"

#include <QTableView>

class QBTableViewWithKeyEvents;

class QBSHARED_EXPORT QBTableViewWithKeyEventsDelegate {
public:
    virtual ~QBTableViewWithKeyEventsDelegate();
    virtual void tableViewReturnKey(QBTableViewWithKeyEvents* tableView) = 0;
    virtual void tableViewDeleteKey(QBTableViewWithKeyEvents* tableView) = 0;
};

// A table view that reports Return/Enter and Delete to its key-event
// delegate; without a selected row or a delegate those keys beep.
class QBSHARED_EXPORT QBTableViewWithKeyEvents : public QTableView {
    Q_OBJECT
public:
    explicit QBTableViewWithKeyEvents(QWidget* parent = nullptr);

    QBTableViewWithKeyEventsDelegate* keyEventDelegate() const { return m_keyEventDelegate; }
    // Not owned.
    void setKeyEventDelegate(QBTableViewWithKeyEventsDelegate* delegate) { m_keyEventDelegate = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    virtual void beep();

private:
    QBTableViewWithKeyEventsDelegate* m_keyEventDelegate = nullptr;
};
