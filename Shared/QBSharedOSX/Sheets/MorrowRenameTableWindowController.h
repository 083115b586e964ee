#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Sheets/MorrowRenameTableView.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

// The sheet asking for a table's new name. It ends with 1 after an Accept,
// whose trimmed name userEnteredTableName then holds, and with 0 on Cancel
// or Escape. Each engine gives its rule for a valid name.
class QBSHARED_EXPORT MorrowRenameTableWindowController : public QBWindowController, public MorrowRenameTableViewDelegate {
    Q_OBJECT

public:
    // The prompt doubles as the window's title when given.
    MorrowRenameTableWindowController(const QString& initialTableName, MorrowRenameTableView::NameRule isValidName,
                                      QWidget* parent = nullptr, const QString& prompt = QString(),
                                      const QString& invalidNameMessage = QString());
    ~MorrowRenameTableWindowController() override;

    const QString& userEnteredTableName() const { return m_userEnteredTableName; }
    void setUserEnteredTableName(const QString& name) { m_userEnteredTableName = name; }
    MorrowRenameTableView* renameTableView() const { return m_view; }

    void onCancel() override;
    void onAcceptWithTableName(const QString& tableName) override;

private:
    QString m_userEnteredTableName;
    MorrowRenameTableView* m_view;
};
