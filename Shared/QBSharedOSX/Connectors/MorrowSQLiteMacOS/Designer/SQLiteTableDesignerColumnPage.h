#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerColumnPage.h>

class MorrowDesignerGridModel;
class SQLiteTableDesignerWindowController;

// The column grid of the SQLite designer sheet, its four buttons under it
// (add, delete, up, down) and the table's options at their right. Every
// cell is asked of the sheet and every edit, drop and button goes to it, so
// the rules live in one place.
class MORROWSQLITEMACOS_EXPORT SQLiteTableDesignerColumnPage : public MorrowDesignerColumnPage {
    Q_OBJECT

public:
    SQLiteTableDesignerColumnPage(SQLiteTableDesignerWindowController* designer, QWidget* options);
    ~SQLiteTableDesignerColumnPage() override;

    MorrowDesignerGridModel* columnModel() const;

    int numberOfColumnRows() const override;
    // What the sheet's value is in the grid's roles: check boxes by their
    // state only, the NULL marker of a column without default in its style.
    QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const override;
    // The sheet's value, then the grid read again.
    void setObjectValue(int row, const QString& identifier, const QVariant& value) override;
    bool shouldEditCell(int row, const QString& identifier) const override;
    bool isCellEnabled(int row, const QString& identifier) const override;
    QStringList cellChoices(int row, const QString& identifier) const override;

protected:
    void loadView() override;

private:

    SQLiteTableDesignerWindowController* m_designer;
    QWidget* m_options;
};
