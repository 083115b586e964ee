#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

class QColorDialog;

// A colour well: shows its colour and opens a colour panel of its own when
// clicked, so a colour picked there reaches this well and nothing that
// used a panel before it.
class QBSHARED_EXPORT QBColorWellClearTargetsOnClick : public QPushButton {
    Q_OBJECT
public:
    explicit QBColorWellClearTargetsOnClick(QWidget* parent = nullptr);
    ~QBColorWellClearTargetsOnClick() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The panel, while open.
    QColorDialog* panel() const;

Q_SIGNALS:
    void colorChanged(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openPanel();

    QColor m_color = Qt::white;
    QPointer<QColorDialog> m_panel;
};
