#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCell.h>

#include <QWidget>

// A tile of the grid: icon, colour bar, name, host and status.
class QBSHARED_EXPORT MorrowConnectionViewGridCell : public MorrowConnectionViewCell {
    Q_OBJECT

public:
    explicit MorrowConnectionViewGridCell(QWidget* parent = nullptr);
};
