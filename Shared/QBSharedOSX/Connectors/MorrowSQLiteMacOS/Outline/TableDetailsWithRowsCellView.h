/*
 * Declares a row widget that creates its three labels itself and lets callers reach or exchange
 * them.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QWidget>

class QLabel;

// A row view with an image, a name and a row count.
class MORROWSQLITEMACOS_EXPORT TableDetailsWithRowsCellView : public QWidget {
    Q_OBJECT

public:
    explicit TableDetailsWithRowsCellView(QWidget* parent = nullptr);

    QLabel* mainImageView() const { return m_mainImageView; }
    // Only the pointer changes here, as in the other two setters: the layout keeps the earlier
    // label, and the new one is not added to it.
    void setMainImageView(QLabel* view) { m_mainImageView = view; }
    QLabel* mainTextField() const { return m_mainTextField; }
    void setMainTextField(QLabel* field) { m_mainTextField = field; }
    QLabel* rowCountTextField() const { return m_rowCountTextField; }
    void setRowCountTextField(QLabel* field) { m_rowCountTextField = field; }

private:
    QLabel* m_mainImageView;
    QLabel* m_mainTextField;
    QLabel* m_rowCountTextField;
};
