#pragma once

#include "MorrowMySQLMacOSExport.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowSegmentedControl;
class MySQLDatabaseConnectionDetails;
class QBoxLayout;
class QLabel;
class QPushButton;
class QProgressBar;
class QTableView;

// The grids of the MySQL table designer read the page's models in place:
// every cell asks the page's controller through these hooks, so the rules
// of display, enabling and editing stay in the controller, where tests call
// them without a view.
class MORROWMYSQLMACOS_EXPORT MySQLDesignerGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Kind {
        Text,
        Check,
        // A pop-up: the value set is the index of the chosen item.
        Choice,
        // A combo box that takes typed text too: the value set is the text.
        EditableChoice,
    };
    struct Column {
        QString identifier;
        QString title;
        Kind kind = Kind::Text;
        int width = 0;
    };

    explicit MySQLDesignerGridModel(QObject* parent = nullptr);
    ~MySQLDesignerGridModel() override;

    QList<Column> columns;
    std::function<int()> rows;
    // The cell's value: text for text cells, a bool for check boxes.
    std::function<QVariant(int row, const QString& identifier)> value;
    std::function<void(const QVariant& value, int row, const QString& identifier)> setValue;
    std::function<bool(int row, const QString& identifier)> enabled;
    std::function<bool(int row, const QString& identifier)> editable;
    std::function<QStringList(int row, const QString& identifier)> choices;
    // Colours, fonts and tool tips beyond the value.
    std::function<QVariant(int row, const QString& identifier, int role)> styled;
    // Drag and drop of rows, when the grid offers it.
    QStringList dragTypes;
    std::function<QMimeData*(const QList<int>& rows)> dragRows;
    std::function<bool(const QMimeData* data, int row)> canDrop;
    std::function<bool(const QMimeData* data, int row)> drop;

    int columnOfIdentifier(const QString& identifier) const;
    QString identifierOfColumn(int column) const { return columns.value(column).identifier; }
    void reload();
    // The view's header and delegates after the columns changed.
    void configure(QTableView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
};

// The combo-box editor of Choice and EditableChoice cells, filled from the
// model's choices when it opens.
class MORROWMYSQLMACOS_EXPORT MySQLDesignerChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    MySQLDesignerChoiceDelegate(MySQLDesignerGridModel* model, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    MySQLDesignerGridModel* m_model;
};

// A grid of the designer: rows selected whole, one at a time.
MORROWMYSQLMACOS_EXPORT QTableView* mySQLDesignerGridView(MySQLDesignerGridModel* model, QWidget* parent);

// The controls around a page's grid: add and remove buttons and a progress
// bar above it, and the text that replaces it when the load failed.
struct MySQLDesignerPageParts {
    MorrowSegmentedControl* segments = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* error = nullptr;
};
// Lays the page out around the grid; the buttons' tool tips name the item.
MORROWMYSQLMACOS_EXPORT MySQLDesignerPageParts mySQLDesignerPage(QWidget* page, QWidget* grid, const QString& itemName);
// A failed load: the grid hidden, the error in its place.
MORROWMYSQLMACOS_EXPORT void mySQLDesignerShowError(const MySQLDesignerPageParts& parts, QWidget* grid, const QString& text);
// Cancel and OK at the bottom right of a sheet, OK the default unless the
// sheet's editor owns Return.
struct MySQLDesignerSheetButtons {
    QPushButton* cancel = nullptr;
    QPushButton* accept = nullptr;
};
MORROWMYSQLMACOS_EXPORT MySQLDesignerSheetButtons mySQLDesignerSheetButtons(QWidget* sheet, QBoxLayout* layout,
                                                                            bool acceptIsDefault = true);
// A sheet alert with one OK button.
MORROWMYSQLMACOS_EXPORT void mySQLDesignerAlert(QWidget* parent, const QString& message, const QString& information);

// The row selected alone, or -1.
MORROWMYSQLMACOS_EXPORT int mySQLDesignerSelectedRow(const QTableView* view);
// Selects the row, or nothing for a row outside the grid.
MORROWMYSQLMACOS_EXPORT void mySQLDesignerSelectRow(QTableView* view, int row);
// A page's own copy of the connection.
MORROWMYSQLMACOS_EXPORT std::shared_ptr<MySQLDatabaseConnectionDetails> mySQLDesignerOwnCopy(const std::shared_ptr<MorrowDBC>& dbc);

// The current state of a row: the model's edited copy, else the model.
template <class Model, class Edited>
std::shared_ptr<Model> mySQLDesignerCurrent(const QList<std::shared_ptr<Model>>& models, int row, Edited edited)
{
    if (row < 0 || row >= models.size())
        return nullptr;
    const std::shared_ptr<Model> modified = (models.at(row).get()->*edited)();
    return modified ? modified : models.at(row);
}
