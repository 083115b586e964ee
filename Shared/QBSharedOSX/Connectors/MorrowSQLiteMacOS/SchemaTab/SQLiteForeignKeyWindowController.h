#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>

class QComboBox;
class QLineEdit;
class MorrowDesignerTableView;
class SQLiteDocument;
class MorrowSegmentedControl;
class SQLiteTable;
class SQLiteTableForeignKey;

// The sheet that edits one foreign key of a table copy: the target table,
// the column pairs and the free text written after the REFERENCES part.
// Nothing is checked: what the database refuses makes the update fail.
class MORROWSQLITEMACOS_EXPORT SQLiteForeignKeyWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit SQLiteForeignKeyWindowController(QWidget* parent = nullptr);
    ~SQLiteForeignKeyWindowController() override;

    // All three before the sheet is shown.
    void setSqlDocument(SQLiteDocument* document) { m_sqlDocument = document; }
    SQLiteDocument* sqlDocument() const { return m_sqlDocument; }
    void setLocalTable(const std::shared_ptr<SQLiteTable>& table) { m_localTable = table; }
    const std::shared_ptr<SQLiteTable>& localTable() const { return m_localTable; }
    void setForeignKey(const std::shared_ptr<SQLiteTableForeignKey>& key);
    const std::shared_ptr<SQLiteTableForeignKey>& foreignKey() const { return m_foreignKey; }

    // Fills the boxes and the field from the key and the document.
    void windowDidLoad();
    void onTargetTable();
    void onForeignKeySegmentedControl(int segment);
    void onAccept();
    void onCancel();
    void updateUI();

    // The pair grid, by row and identifier.
    int numberOfRows() const;
    QString objectValue(int row, const QString& identifier) const;
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    QStringList popUpItems(const QString& identifier) const;

    QComboBox* tableComboBox() const { return m_tableComboBox; }
    QComboBox* localTableComboBox() const { return m_localTableComboBox; }
    QLineEdit* actionTextField() const { return m_actionTextField; }
    MorrowDesignerTableView* foreignKeyDataTableView() const { return m_foreignKeyDataTableView; }
    MorrowSegmentedControl* foreignKeySegmentedControl() const { return m_foreignKeySegmentedControl; }

private:
    std::shared_ptr<SQLiteTable> targetTable() const;

    QComboBox* m_tableComboBox = nullptr;
    QComboBox* m_localTableComboBox = nullptr;
    QLineEdit* m_actionTextField = nullptr;
    MorrowDesignerTableView* m_foreignKeyDataTableView = nullptr;
    MorrowSegmentedControl* m_foreignKeySegmentedControl = nullptr;
    std::shared_ptr<SQLiteTableForeignKey> m_foreignKey;
    std::shared_ptr<SQLiteTable> m_localTable;
    QPointer<SQLiteDocument> m_sqlDocument;
};
