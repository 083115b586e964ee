#pragma once

#include "QBSharedExport.h"

#include <QListWidget>
#include <QPointer>

class QBServerDatabasePickerTableView;

// What a picker list tells its extended delegate (the picker).
class QBSHARED_EXPORT QBServerDatabasePickerTableViewDegate {
public:
    virtual ~QBServerDatabasePickerTableViewDegate();
    virtual void serverDatabasePickerTableViewRequestsClose(QBServerDatabasePickerTableView* tableView) = 0;
    virtual void tableViewDidClickedRow(QBServerDatabasePickerTableView* tableView, int row) = 0;
};

// A list of the picker with a neighbour on each side: Left and Right move
// the focus to them, Space and Return ask to close, a click on a row is told.
class QBSHARED_EXPORT QBServerDatabasePickerTableView : public QListWidget {
    Q_OBJECT

public:
    explicit QBServerDatabasePickerTableView(QWidget* parent = nullptr);
    ~QBServerDatabasePickerTableView() override;

    QBServerDatabasePickerTableView* previousTableView() const { return m_previousTableView; }
    void setPreviousTableView(QBServerDatabasePickerTableView* view) { m_previousTableView = view; }
    QBServerDatabasePickerTableView* nextTableView() const { return m_nextTableView; }
    void setNextTableView(QBServerDatabasePickerTableView* view) { m_nextTableView = view; }
    QBServerDatabasePickerTableViewDegate* extendedDelegate() const { return m_extendedDelegate; }
    void setExtendedDelegate(QBServerDatabasePickerTableViewDegate* delegate) { m_extendedDelegate = delegate; }
    // The selected row, -1 when none.
    int selectedRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QBServerDatabasePickerTableView> m_previousTableView;
    QPointer<QBServerDatabasePickerTableView> m_nextTableView;
    QBServerDatabasePickerTableViewDegate* m_extendedDelegate = nullptr;
};
