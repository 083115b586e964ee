#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class MorrowDBC;
class MorrowDesignerTableView;
class MorrowForeignKeyColumnMapModel;
class MorrowForeignKeyModel;
class MorrowSegmentedControl;
class QBError;
class QComboBox;
class QLineEdit;
class QProgressBar;

// The sheet that edits one foreign key of a designed table: its name, the
// referenced table (the designed one until the database's list arrives),
// the column pairs and the ON UPDATE and ON DELETE rules. Tables and columns
// load on a worker through the connector's loaders while the controls wait;
// OK checks the pairs and the name and writes the key.
class QBSHARED_EXPORT MorrowDesignerForeignKeySheet : public QBWindowController {
    Q_OBJECT

public:
    // What differs between connectors. The loaders run on a worker.
    struct Options {
        // Item 0 stands for no rule; an empty title is a separator.
        QStringList ruleTitles{};
        // Every table of the database as [schema, table].
        std::function<QList<QStringList>(const std::shared_ptr<MorrowDBC>&, QBError*)> loadTargetTables{};
        // The column names of a table.
        std::function<QStringList(const QStringList&, const std::shared_ptr<MorrowDBC>&, QBError*)> loadColumnsForTable{};
        // A listed table the popup holds already (the designed one) moves to
        // its place in the list instead of standing twice.
        bool listedTableMoves = false;
        // Instead of loadTargetTables: each table with its column names,
        // which then need no load of their own (a table not listed has none).
        std::function<QList<std::pair<QStringList, QStringList>>(const std::shared_ptr<MorrowDBC>&, QBError*)> loadTablesWithColumns{};
        // Off: only the database's tables are offered, and OK asks for one.
        bool listsDesignedTable = true;
        // On: another target keeps the pairs, clearing the target columns it lacks.
        bool keepsPairsOnTargetChange = false;
        // On: an empty pair cell reads "No column selected" and every cell's
        // items end with "Remove", which takes its row's pair.
        bool pairCellsOfferRemove = false;
        // On: the tables are named alone, so a saved target matches the
        // listed table of its last part.
        bool targetByTableName = false;
    };

    ~MorrowDesignerForeignKeySheet() override;

    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) { m_dbc = dbc; }
    // The designed table's columns as the design holds them (added and
    // renamed ones too), in place of those the server lists; set before the
    // sheet loads.
    void setLocalColumnNames(const QStringList& names) { m_localColumnNames = names; }
    void windowDidLoad();
    bool isLoading() const { return m_loads > 0; }
    void onAccept();
    void onCancel();
    void targetTableChanged();
    void addColumns();
    void removeColumnsAtIndex(int index);

    QStringList selectedTargetTablePath() const;
    QVariant objectValue(int row, const QString& identifier) const;
    // The items of a pair cell's pop-up.
    QStringList itemsForPairCell(int row, const QString& identifier) const;
    // The index of the chosen item in itemsForPairCell.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);

    const QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>>& columnMapping() const { return m_columnMapping; }
    const QStringList& possibleColumnsInLocalTable() const { return m_possibleColumnsInLocalTable; }
    const QStringList& possibleColumnsInTargetTable() const { return m_possibleColumnsInTargetTable; }
    QLineEdit* foreignKeyNameTextField() const { return m_foreignKeyNameTextField; }
    QComboBox* targetTablePopupButton() const { return m_targetTablePopupButton; }
    QComboBox* localTablePopupButton() const { return m_localTablePopupButton; }
    QComboBox* onUpdatePopupButton() const { return m_onUpdatePopupButton; }
    QComboBox* onDeletePopupButton() const { return m_onDeletePopupButton; }
    MorrowDesignerTableView* foreignKeyDataTableView() const { return m_foreignKeyDataTableView; }

protected:
    // The connector key's own texts, which its model keeps beside the paths.
    struct KeyTexts {
        QString name;
        QString onUpdate;
        QString onDelete;
    };

    MorrowDesignerForeignKeySheet(std::shared_ptr<MorrowForeignKeyModel> key, const QStringList& tablePath, Options options,
                                  QWidget* parent);

    virtual KeyTexts keyTexts() const = 0;
    // After OK, with the target path and the pairs already written.
    virtual void storeKeyTexts(const KeyTexts& texts) = 0;
    MorrowSegmentedControl* foreignKeySegmentedControl() const { return m_foreignKeySegmentedControl; }
    // The order of the sheet's name lists.
    static void sortWithoutCase(QStringList& names);

private:
    void disableUI();
    void enableUI();
    void updateUI();
    void loadColumns(bool local, std::function<void()> done);
    void clearMissingTargetColumns();
    void showAlert(const QString& message, const QString& information);

    Options m_options;
    QLineEdit* m_foreignKeyNameTextField = nullptr;
    QComboBox* m_localTablePopupButton = nullptr;
    QComboBox* m_targetTablePopupButton = nullptr;
    QComboBox* m_onUpdatePopupButton = nullptr;
    QComboBox* m_onDeletePopupButton = nullptr;
    MorrowSegmentedControl* m_foreignKeySegmentedControl = nullptr;
    MorrowDesignerTableView* m_foreignKeyDataTableView = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    std::shared_ptr<MorrowForeignKeyModel> m_key;
    QStringList m_tablePath;
    QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>> m_columnMapping;
    QStringList m_possibleColumnsInLocalTable;
    QStringList m_possibleColumnsInTargetTable;
    std::optional<QStringList> m_localColumnNames;
    std::shared_ptr<MorrowDBC> m_dbc;
    // From Options::loadTablesWithColumns, once loaded.
    QList<std::pair<QStringList, QStringList>> m_tablesWithColumns;
    int m_loads = 0;
    // The name field is given the keys once, when the first load ends.
    bool m_nameFocused = false;
};
