#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "Operations/SQLiteRenameTableViewDelegate.h"

#include <QBSharedOSX/Windows/QBWindowController.h>

class SQLiteRenameTableView;

// The sheet asking for the new name of a table, view or column. It ends
// with 1 after an Accept, whose trimmed name userEnteredTableName then holds,
// and with 0 on Cancel or Escape.
class MORROWSQLITEMACOS_EXPORT SQLiteRenameTableWindowController : public QBWindowController,
                                                                   public SQLiteRenameTableViewDelegate {
    Q_OBJECT

public:
    SQLiteRenameTableWindowController(const QString& tableName, const QString& displayText, QWidget* parent = nullptr);
    ~SQLiteRenameTableWindowController() override;

    // The current name until the user accepts; then the accepted one.
    const QString& userEnteredTableName() const { return m_userEnteredTableName; }
    void setUserEnteredTableName(const QString& name) { m_userEnteredTableName = name; }
    SQLiteRenameTableView* renameTableView() const { return m_view; }

    void onCancel() override;
    void onAcceptWithTableName(const QString& tableName) override;

private:
    QString m_userEnteredTableName;
    SQLiteRenameTableView* m_view;
};
