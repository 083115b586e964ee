#pragma once

#include "MorrowPostgresMacOSExport.h"
#include "Operations/PostgresRenameTableView.h"

#include <QBSharedOSX/Windows/QBWindowController.h>

// The sheet asking for a table's new name. It ends with 1 after an Accept,
// whose trimmed name userEnteredTableName then holds, and with 0 on Cancel
// or Escape.
class MORROWPOSTGRESMACOS_EXPORT PostgresRenameTableWindowController : public QBWindowController,
                                                                       public PostgresRenameTableViewDelegate {
    Q_OBJECT

public:
    explicit PostgresRenameTableWindowController(const QString& initialTableName, QWidget* parent = nullptr);
    ~PostgresRenameTableWindowController() override;

    const QString& userEnteredTableName() const { return m_userEnteredTableName; }
    void setUserEnteredTableName(const QString& name) { m_userEnteredTableName = name; }
    PostgresRenameTableView* renameTableView() const { return m_view; }

    void onCancel() override;
    void onAcceptWithTableName(const QString& tableName) override;

private:
    QString m_userEnteredTableName;
    PostgresRenameTableView* m_view;
};
