#pragma once

#include "QBSharedExport.h"

#include <QListView>

// The list of the popup; tells its window when a row is chosen by double click.
class QBSHARED_EXPORT QBTextViewCompletionsWindowTableView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;
    // First visible row and the number of rows that fit.
    int firstVisibleRow() const;
    int visibleRowCount() const;
};
