#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerLoading.h>
#include <QBSharedOSX/Designer/MorrowDesignerViewController.h>
#include <QBSharedOSX/Popover/QBCellPopover.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDesignerGridModel;
class MorrowDesignerIdentityEditor;
class MorrowDesignerTableView;
class MorrowSegmentedControl;
class QLabel;
class QProgressBar;
class TableDesignerDelegate;

// The frame of a table designer's column page: its buttons at the left, the
// table's icon and bold title in the middle, a spinner at the right while
// the page works, and the column grid below. It keeps what every column
// page shares: the table (its path is the title), the page's own copy of
// the connection, the designer told while the page loads, and the loading
// bracket around the load on a worker.
class QBSHARED_EXPORT MorrowDesignerColumnPage : public MorrowDesignerViewController {
    Q_OBJECT

public:
    explicit MorrowDesignerColumnPage(QWidget* parent = nullptr);
    ~MorrowDesignerColumnPage() override;

    MorrowDesignerTableView* columnTableView() const { return m_columnTableView; }
    MorrowSegmentedControl* columnSegmentedControl() const { return m_columnSegmentedControl; }
    QLabel* titleTextField() const { return m_titleTextField; }
    QProgressBar* columnDetailsProgressIndicator() const { return m_columnDetailsProgressIndicator; }
    QBCellPopover* identityPopover() const { return m_editorPopover; }

    void setTablePath(const QStringList& tablePath);
    const QStringList& tablePath() const { return m_tablePath; }
    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    bool isLoading() const { return m_loading; }
    // The grid column of the identifier, -1 when it has none.
    int gridColumnOf(const QString& identifier) const;

    // The column grid's cells, by row and column identifier: what the model
    // of makeColumnGridModel asks of the page. A row is one column of the
    // table.
    virtual int numberOfColumnRows() const = 0;
    virtual QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const = 0;
    virtual void setObjectValue(int row, const QString& identifier, const QVariant& value) = 0;
    virtual bool shouldEditCell(int row, const QString& identifier) const = 0;
    virtual bool isCellEnabled(int row, const QString& identifier) const = 0;
    // What a combo-box cell offers (the Type cell: the engine's types).
    virtual QStringList cellChoices(int row, const QString& identifier) const = 0;

protected:
    // The column grid's model over the cells above, for installColumnGrid
    // (or installColumnGridAboveButtons); a page adds the rest (icons,
    // drops) to it.
    MorrowDesignerGridModel* makeColumnGridModel(const QList<MorrowDesignerGridColumn>& columns);
    // A row's column as the grid shows it: its edited copy when it has one,
    // else the loaded model; null outside the rows.
    template <typename Column>
    static std::shared_ptr<Column> shownColumn(const QList<std::shared_ptr<Column>>& columns, int row)
    {
        if (row < 0 || row >= columns.size())
            return nullptr;
        const std::shared_ptr<Column>& base = columns.at(row);
        return base->modifiedColumn() ? base->modifiedColumn() : base;
    }
    // The row's edited copy, made from the loaded model first; null outside
    // the rows.
    template <typename Column>
    static std::shared_ptr<Column> editedColumn(const QList<std::shared_ptr<Column>>& columns, int row)
    {
        if (row < 0 || row >= columns.size())
            return nullptr;
        const std::shared_ptr<Column>& base = columns.at(row);
        if (!base->modifiedColumn())
            base->setModifiedColumn(base->copy());
        return base->modifiedColumn();
    }
    // Every cell of the row drawn again (an edit may change the others).
    void redrawGridRow(int row);
    // The row's cell of the grid column drawn again (none when the grid has
    // no such column).
    void redrawGridCell(int row, const QString& identifier);

    // A default that is a value, not the null marker or nothing.
    static bool isDefaultValue(const QVariant& value);
    // The Default cell in the role: "<auto>" in grey for a value the server
    // makes, else the default's text, else the null marker (in its colour)
    // for a nullable column; the edit text is the default's alone.
    static QVariant defaultCellValue(int role, bool automatic, bool hasDefault, const QString& defaultText, bool nullable);

    // The + and − buttons (segments 0 and 1) add and remove a column, and a
    // double click below the last row adds one while canAdd allows it.
    void installAddAndRemove(std::function<void()> add, std::function<void()> remove, std::function<bool()> canAdd);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A row just added to the grid: the grid focused and, a moment later,
    // the row chosen, in view and its cell in the grid column edited, where
    // rowOf still finds it (-1 when it is gone).
    void editAddedRow(std::function<int()> rowOf, int column);

    // The loading bracket, before the load: the given buttons and the grid
    // off, the spinner on, the designer told the page is busy.
    void beginLoading(const QList<int>& segmentsOff);
    // Runs load on a worker; back on the main thread, while the page lives,
    // ends the loading (the spinner off), hands show what came and then
    // tells the designer the page is idle.
    template <typename Result>
    void loadOnWorker(std::function<Result()> load, std::function<void(const Result&)> show)
    {
        MorrowDesignerLoading::loadOnWorker<Result>(this, std::move(load), [this, show = std::move(show)](const Result& result) {
            endLoading();
            show(result);
            tellDesignerIdle();
        });
    }

    // Called once from the subclass's loadView: the grid over the model (the
    // page owns both), the buttons' glyphs and tool tips.
    void installColumnGrid(MorrowDesignerGridModel* model, const QStringList& segmentLabels, const QStringList& segmentToolTips);
    // The same, laid out as a designer sheet's page, which has no title or
    // spinner: the grid over a row of the buttons at the left and the
    // accessory (the table's options; may be null) at the right.
    void installColumnGridAboveButtons(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                                       const QStringList& segmentToolTips, QWidget* accessory);
    void setTitleText(const QString& title);
    // The spinner shows while busy.
    void setSpinnerVisible(bool visible);
    // An editor's view in a popover at the grid cell (an identity); the page
    // owns the editor until the popover has closed. A click on the cell whose
    // popover is open only closes it and makes no editor. willClose runs as
    // the popover closes, while the editor still lives.
    void showEditorPopover(int row, int column, const std::function<QBViewController*()>& makeEditor,
                           std::function<void()> willClose);
    QBCellPopover* editorPopover() const { return m_editorPopover; }
    QBViewController* popoverEditor() const { return m_popoverEditor; }
    // The identity popover at the cell: read-only, with a note that says so,
    // for a column the server already has. changed runs with the editor as
    // the popover closes, when the editor's identity changed.
    void showIdentityPopover(int row, int column, bool newColumn,
                             const std::function<MorrowDesignerIdentityEditor*(const QString& readOnlyMessage)>& makeEditor,
                             std::function<void(MorrowDesignerIdentityEditor* editor)> changed);

    MorrowDesignerTableView* m_columnTableView = nullptr;
    MorrowSegmentedControl* m_columnSegmentedControl = nullptr;
    QLabel* m_titleTextField = nullptr;
    QProgressBar* m_columnDetailsProgressIndicator = nullptr;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    TableDesignerDelegate* m_delegate = nullptr;
    bool m_loading = false;

private:
    void endLoading();
    std::function<void()> m_addColumn;
    std::function<bool()> m_canAddColumn;
    void tellDesignerIdle();
    void makeGridAndButtons(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                            const QStringList& segmentToolTips);
    void editorPopoverDidClose(QBCellPopover* popover);

    QPointer<QBCellPopover> m_editorPopover;
    QPointer<QBViewController> m_popoverEditor;
    int m_popoverRow = -1;
    int m_popoverColumn = -1;
};
