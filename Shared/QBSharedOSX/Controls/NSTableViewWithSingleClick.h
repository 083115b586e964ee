#pragma once

#include "QBSharedExport.h"

#include <QTableView>

class NSTableViewWithSingleClick;

class QBSHARED_EXPORT NSTableViewWithSingleClickDelegate {
public:
    virtual ~NSTableViewWithSingleClickDelegate();
    virtual void tableViewDidClickedRow(NSTableViewWithSingleClick* tableView, int row, int column) = 0;
};

// A table view that reports every press on a row, whatever its click count,
// after release. A press beside every column is ignored altogether.
class QBSHARED_EXPORT NSTableViewWithSingleClick : public QTableView {
    Q_OBJECT
public:
    explicit NSTableViewWithSingleClick(QWidget* parent = nullptr);

    NSTableViewWithSingleClickDelegate* extendedDelegate() const { return m_extendedDelegate; }
    // Not owned.
    void setExtendedDelegate(NSTableViewWithSingleClickDelegate* delegate) { m_extendedDelegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NSTableViewWithSingleClickDelegate* m_extendedDelegate = nullptr;
    int m_pressedRow = -1;
    int m_pressedColumn = -1;
    bool m_tracking = false;
};
