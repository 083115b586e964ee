#pragma once

#include "QBSharedExport.h"

#include <QPointer>
#include <QScrollArea>

class QAbstractItemView;

// A scroll view that keeps a second table (a fixed column) vertically in
// step with itself; the second table stays at x 0.
class QBSHARED_EXPORT ScrollViewWithTableColumnHeader : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollViewWithTableColumnHeader(QWidget* parent = nullptr);

    QAbstractItemView* headerTableView() const { return m_headerTableView; }
    void setHeaderTableView(QAbstractItemView* view) { m_headerTableView = view; }
    // Brings the visible vertical range into the header table's view.
    void reflectScrolledClipView();

protected:
    void scrollContentsBy(int dx, int dy) override;

private:
    QPointer<QAbstractItemView> m_headerTableView;
};
