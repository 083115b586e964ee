#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerForeignKeySheet.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowForeignKeyColumnMapModel;
class MySQLForeignKeyModel;
class QBError;
class QComboBox;
class QLineEdit;

// The sheet in which one foreign key is named, pointed at a table of the
// current database, given its column pairs and its ON UPDATE and ON DELETE
// rules. It reads the tables and columns itself, in the background, and
// writes the model it was given only on a valid accept.
class MORROWMYSQLMACOS_EXPORT MySQLEditForeignKeyWindowController : public MorrowDesignerForeignKeySheet {
    Q_OBJECT

public:
    MySQLEditForeignKeyWindowController(const std::shared_ptr<MySQLForeignKeyModel>& key, const QStringList& tablePath,
                                        QWidget* parent = nullptr);
    ~MySQLEditForeignKeyWindowController() override;

    // Item 0 stands for no rule; the empty title is a separator.
    static QStringList actionTitles();
    // Blocks: a worker's call. The table is looked up in the connection's current database.
    static QStringList loadColumnsForTable(const std::shared_ptr<MorrowDBC>& dbc, const QString& tableName);
    // The base tables of the current database, sorted without case.
    static QStringList loadTableNames(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    const QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>>& columnPairs() const { return columnMapping(); }
    // The grid's commit in the page's argument order.
    void setObjectValue(const QVariant& value, int row, const QString& identifier)
    {
        MorrowDesignerForeignKeySheet::setObjectValue(row, identifier, value);
    }
    QLineEdit* nameTextField() const { return foreignKeyNameTextField(); }
    QComboBox* targetTablePopup() const { return targetTablePopupButton(); }
    QComboBox* onUpdatePopup() const { return onUpdatePopupButton(); }
    QComboBox* onDeletePopup() const { return onDeletePopupButton(); }

protected:
    KeyTexts keyTexts() const override;
    void storeKeyTexts(const KeyTexts& texts) override;

private:
    std::shared_ptr<MySQLForeignKeyModel> m_localEntry;
};
