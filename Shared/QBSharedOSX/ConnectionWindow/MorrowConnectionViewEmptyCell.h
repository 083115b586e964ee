#pragma once

#include "QBSharedExport.h"

#include <QWidget>

// The one item of an empty group: something to drop onto.
class QBSHARED_EXPORT MorrowConnectionViewEmptyCell : public QWidget {
    Q_OBJECT

public:
    explicit MorrowConnectionViewEmptyCell(bool gridForm, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_gridForm;
};
