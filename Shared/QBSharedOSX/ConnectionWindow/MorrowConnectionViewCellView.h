#pragma once

#include "QBSharedExport.h"

#include <QWidget>

class QBConnectionColorView;
class QLabel;
class QToolButton;

// The view of a connection item: icon, name, host, status icon, edit
// button and colour bar. A click on a view that is not enabled does nothing.
class QBSHARED_EXPORT MorrowConnectionViewCellView : public QWidget {
    Q_OBJECT

public:
    explicit MorrowConnectionViewCellView(QWidget* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool value);

    QLabel* imageView = nullptr;
    QLabel* statusImageView = nullptr;
    QLabel* nameTextField = nullptr;
    QLabel* ipTextField = nullptr;
    QToolButton* editButton = nullptr;
    QBConnectionColorView* connectionColorView = nullptr;

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void contextMenuRequested(const QPoint& globalPosition);
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_enabled = true;
    bool m_selected = false;
    QPoint m_pressPosition;
};
