#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/QBTableViewTabWrap.h>

#include <QTableView>
#include <QWidget>

// A grid of a designer: one model, row selection, the pop-up delegate; Tab
// and Return as its base has them.
class QBSHARED_EXPORT MorrowDesignerTableView : public QBTableViewTabWrap {
    Q_OBJECT

public:
    explicit MorrowDesignerTableView(MorrowDesignerGridModel* model, QWidget* parent = nullptr);

    MorrowDesignerGridModel* gridModel() const { return m_model; }
    // -1 without a selection.
    int selectedRow() const;
    void selectRow(int row);
    void deselectAll();
    // Rows are dragged within the grid to reorder them; the model's drop
    // function moves them.
    void enableRowDragging();

Q_SIGNALS:
    void selectionDidChange();
    void rowDoubleClicked(int row);

private:
    MorrowDesignerGridModel* m_model;
};
