#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Designer/ConfirmChangesWindowController.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>


class MorrowDesignerGridModel;
class MorrowDesignerTableView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class SQLiteClient;
class SQLiteDatabaseConnectionDetails;
class SQLiteTable;
class SQLiteTableColumn;
class SQLiteTableDesignerColumnPage;

// The sheet in which one SQLite table is designed: its name, its columns and
// the WITHOUT ROWID and STRICT options. It edits `table`, a copy of the
// stored table, and touches the database only on Save, which renames the
// table first when its name changed (after the dependent changes are
// confirmed) and then hands the stored table, the edited copy and the
// column mapping to the core's table update. Ends with 1 when the change
// was applied, 0 on Cancel. Main thread only, but for the update's worker.
class MORROWSQLITEMACOS_EXPORT SQLiteTableDesignerWindowController : public QBWindowController {
    Q_OBJECT

public:
    using Table = std::shared_ptr<SQLiteTable>;
    using Tables = QList<std::shared_ptr<SQLiteTable>>;
    using Column = std::shared_ptr<SQLiteTableColumn>;
    // Gives the new table and the column mapping (stored name -> current
    // name, or QBNull() for a column added here) through its out-parameter.
    using TableBlock = std::function<Table(QVariantMap* mappedColumns)>;
    using Handler = std::function<void()>;

    explicit SQLiteTableDesignerWindowController(QWidget* parent = nullptr);
    ~SQLiteTableDesignerWindowController() override;

    // The working copy every edit changes.
    const Table& table() const { return m_table; }
    void setTable(const Table& value);
    // The table as stored; none for a new table. Its identity matters: the
    // name check skips exactly this object among allTables.
    const Table& origionalTable() const { return m_origionalTable; }
    void setOrigionalTable(const Table& value) { m_origionalTable = value; }
    const Tables& allTables() const { return m_allTables; }
    void setAllTables(const Tables& value) { m_allTables = value; }
    const std::shared_ptr<SQLiteDatabaseConnectionDetails>& sqliteDBC() const { return m_sqliteDBC; }
    void setSqliteDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& value) { m_sqliteDBC = value; }
    // Opened to add one column, the last of `table`.
    bool isNewColumn() const { return m_isNewColumn; }
    void setIsNewColumn(bool value) { m_isNewColumn = value; }

    // Stored column name -> current name; a column added here is keyed by
    // its current name with QBNull().
    const QVariantMap& columnRenameDictionary() const { return m_columnRenameDictionary; }
    bool schemaChanged() const { return m_schemaChanged; }
    void setSchemaChanged(bool value) { m_schemaChanged = value; }
    ConfirmChangesWindowController* confirmChangesWindowController() const { return m_confirmChangesWindowController; }
    QBProgressWindowController* progressWindowController() const { return m_progressWindowController; }

    // Fills the sheet from the properties; run when it is first shown, or
    // by tests before driving it.
    void windowDidLoad();
    // The table-designer factory's road: reads the database's tables and
    // views on a worker and edits a copy of the first whose name equals the
    // path's first element exactly. Until then Save and the grid wait; when
    // there is no such table the sheet ends with 0. `done` (may be empty)
    // learns whether it was found.
    void loadTableForPath(const QStringList& tablePath, const std::function<void(bool found)>& done = {});
    bool isLoadingTable() const { return m_loadingTable; }
    // Switching Allow NULL off waits for a check that the stored column
    // holds no NULLs; Save waits too.
    bool isCheckingNulls() const { return m_pendingNullChecks > 0; }

    // --- Actions ---
    void onAccept();
    void onCancel();
    void onToggleWithoutRowId();
    void onToggleStrict();
    void onWithoutRowIdHelp();
    void onColumnSegment(int segment);

    // --- Column operations ---
    void onAddColumn();
    void onDeleteColumn();
    void deleteColumnAtIndex(int index);
    void onMoveColumnUp();
    void onMoveColumnDown();
    void renameColumn(const Column& column, const QString& newName);
    void updateColumnType(const Column& column, const QString& newType);
    // A null text means no length.
    void updateColumnLength(const Column& column, const QString& newLength);
    // A null text means no default; a text type's default becomes a quoted literal.
    void updateColumnDefault(const Column& column, const QString& newDefault);
    void toggleColumnAllowNull(const Column& column, bool allowNull);
    void toggleColumnPrimaryKey(const Column& column, bool isPrimaryKey);
    void toggleColumnUnique(const Column& column, bool isUnique);
    void toggleColumnAutoIncrement(const Column& column, bool autoIncrement);
    QList<Column> getPrimaryKeys() const;
    void toggleUIButtons();

    // --- Grid ---
    // Whether a cell can be edited and is enabled.
    bool shouldEditCell(int row, const QString& identifier) const;
    bool isCellEnabled(int row, const QString& identifier) const;
    // QBNull() stands for the NULL marker of a column without default.
    QVariant objectValue(int row, const QString& identifier) const;
    void setObjectValue(const QVariant& value, int row, const QString& identifier);
    // A drop of row `from` proposed above row `to` (rowCount: past the end).
    void moveRow(int from, int to);
    // The text the grid shows for a default ("NULL" marker aside).
    static QString displayedDefault(const QString& storedDefault);
    // A typed default as it is stored for a column of the type: a text
    // type's as a quoted literal with its inner quotes doubled; another
    // type's as typed when it is a number, a constant, a literal or a
    // bracketed expression, else as a literal. Empty means no default.
    static QString normalisedDefault(const QString& typed, const QString& dataType);
    static bool isPlainDefaultExpression(const QString& text);

    // --- Saving ---
    void doTableUpdates(const QString& tableName);
    void updateTable(const Table& storedTable, const QString& progressTitle, const TableBlock& block,
                     const Handler& successResultHandler, const Handler& failureHandler);
    void updateTable(const Table& storedTable, const QString& progressTitle,
                     const std::shared_ptr<SQLiteClient>& client, const TableBlock& block,
                     const Handler& successResultHandler, const Handler& failureHandler);

    // --- Outlets ---
    SQLiteTableDesignerColumnPage* columnPage() const { return m_columnPage; }
    MorrowDesignerTableView* columnTableView() const { return m_columnTableView; }
    MorrowDesignerGridModel* columnModel() const { return m_columnModel; }
    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QCheckBox* withoutRowIdButton() const { return m_withoutRowIdButton; }
    QCheckBox* strictButton() const { return m_strictButton; }
    QToolButton* withoutRowIdHelpButton() const { return m_withoutRowIdHelpButton; }
    // The add, delete, up and down segments.
    QToolButton* columnSegment(int segment) const;
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // The row selected alone, or -1.
    int selectedRow() const;

Q_SIGNALS:
    // The rename step or the update finished (tests wait on them).
    void renameFinished(bool success);
    void updateFinished(bool success);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void showError(int code, const QString& domain, const QString& description);
    void renameStep(const QString& newName, const std::function<void(bool)>& done);
    void selectAndEditRow(int row);
    void applyAllowNull(const QString& name, bool allowNull);
    void reloadGrid();
    QWidget* topmostSheetWindow() const;

    Table m_table;
    Table m_origionalTable;
    Tables m_allTables;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_sqliteDBC;
    bool m_isNewColumn = false;
    bool m_schemaChanged = false;
    bool m_loaded = false;
    bool m_loadingTable = false;
    int m_pendingNullChecks = 0;
    QVariantMap m_columnRenameDictionary;
    QPointer<ConfirmChangesWindowController> m_confirmChangesWindowController;
    QPointer<QBProgressWindowController> m_progressWindowController;

    SQLiteTableDesignerColumnPage* m_columnPage = nullptr;
    MorrowDesignerTableView* m_columnTableView = nullptr;
    MorrowDesignerGridModel* m_columnModel = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QCheckBox* m_withoutRowIdButton = nullptr;
    QCheckBox* m_strictButton = nullptr;
    QToolButton* m_withoutRowIdHelpButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
