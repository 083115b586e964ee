#pragma once

#include "QBSharedExport.h"

#include <QFrame>
#include <QPointer>

// The small popover shown under a grid cell to edit its value (a designer's
// comment, a result cell's pick list or date): no arrow, a one-pixel
// separator border, square corners, the window's background. It closes when
// it loses the focus (a click elsewhere) or on Escape, and tells its owner
// before and after it closes.
class QBSHARED_EXPORT QBCellPopover : public QFrame {
    Q_OBJECT

public:
    explicit QBCellPopover(QWidget* content, QWidget* parent = nullptr);
    ~QBCellPopover() override;
    QWidget* content() const { return m_content; }
    // Shows the popover with its top-left corner at the point (global coordinates).
    void showAt(const QPoint& globalPoint);

Q_SIGNALS:
    void popoverWillClose();
    void popoverDidClose();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_content;
    bool m_closing = false;
};
