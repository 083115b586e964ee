#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QWidget>

// The thin rounded strip in the colour the user gave a connection, shown
// under its icon in the connection list and in the tree's server rows.
// Without a colour it draws nothing of its own.
class QBSHARED_EXPORT QBConnectionColorView : public QWidget {
    Q_OBJECT

public:
    explicit QBConnectionColorView(QWidget* parent = nullptr);

    // An invalid colour clears both colours.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // The border: the fill at three quarters of its brightness.
    QColor darkerColor() const { return m_darkerColor; }
    bool clipsToBounds() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_darkerColor;
    QColor m_backgroundColor;
};
