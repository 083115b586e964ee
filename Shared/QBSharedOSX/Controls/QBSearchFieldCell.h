#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QLineEdit>

#include <mutex>

// A search field drawn on a rounded, filled and stroked background.
class QBSHARED_EXPORT QBSearchFieldCell : public QLineEdit {
    Q_OBJECT
public:
    explicit QBSearchFieldCell(QWidget* parent = nullptr);

    // Invalid until set or first drawn (then 225/225/225 and light grey).
    QColor cellBackgroundColor() const;
    void setCellBackgroundColor(const QColor& color);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex m_mutex;
    QColor m_cellBackgroundColor;
    QColor m_borderColor;
};
