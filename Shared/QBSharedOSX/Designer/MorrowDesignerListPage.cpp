/*
 * Builds the read-only grids of a designer's list pages and walks such a page through a load. A
 * grid asks the subclass's functions for its row count and texts, and is handed to installList,
 * which adds the buttons and the empty text. beginLoading ends in either finishLoading or
 * failLoading, and the two flags they set decide through canAddListItem and canChangeListItems
 * whether the buttons work. Changes to a row go through beginSheet, since no cell is editable in
 * the grid itself.
 */
#include "Designer/MorrowDesignerListPage.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Designer/MorrowDesignerForeignKeySheet.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

namespace {

// These identifiers tie makeForeignKeyGrid, which names the columns by them, to
// foreignKeyGridText, which picks a text by them. A column added to the first needs a branch in
// the second, or its cells stay blank and each request is logged.
const QString kForeignKeyGridName = QStringLiteral("Name");
const QString kForeignKeyGridTarget = QStringLiteral("TargetTable");
const QString kForeignKeyGridLocalFields = QStringLiteral("LocalFields");
const QString kForeignKeyGridTargetFields = QStringLiteral("TargetFields");
const QString kForeignKeyGridOnUpdate = QStringLiteral("OnUpdate");
const QString kForeignKeyGridOnDelete = QStringLiteral("OnDelete");

} // namespace

MorrowDesignerListPage::MorrowDesignerListPage(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
}

MorrowDesignerListPage::~MorrowDesignerListPage() = default;

void MorrowDesignerListPage::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // A null connection clears the stored one.
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

MorrowDesignerTableView* MorrowDesignerListPage::makeGrid(const QList<MorrowDesignerGridColumn>& columns,
                                                          std::function<int()> rows,
                                                          MorrowDesignerGridModel::ValueFunction value,
                                                          const QString& itemName, const QString& emptyText)
{
    // The model has no parent here; the view's constructor below takes it over.
    auto* model = new MorrowDesignerGridModel(columns);
    model->setRowCountFunction(std::move(rows));
    model->setValueFunction(std::move(value));
    model->setEditableFunction([](int, const QString&) { return false; });
    // Check boxes show a state the sheet changes.
    model->setEnabledFunction([model](int, const QString& identifier) {
        return model->kindAt(model->columnOf(identifier)) != MorrowDesignerCellKind::Check;
    });
    // m_grid is set before installList, which ends by asking numberOfListRows for the empty text
    // and so reads m_grid.
    m_grid = new MorrowDesignerTableView(model, this);
    installList(m_grid, itemName, emptyText);
    return m_grid;
}

MorrowDesignerTableView* MorrowDesignerListPage::makeForeignKeyGrid(std::function<int()> rows,
                                                                    std::function<QVariant(int, const QString&)> value)
{
    makeGrid({{kForeignKeyGridName, tr("Name"), MorrowDesignerCellKind::Text, 200},
              {kForeignKeyGridTarget, tr("Target table"), MorrowDesignerCellKind::Text, 180},
              {kForeignKeyGridLocalFields, tr("Local fields"), MorrowDesignerCellKind::Text, 160},
              {kForeignKeyGridTargetFields, tr("Target fields"), MorrowDesignerCellKind::Text, 160},
              {kForeignKeyGridOnUpdate, tr("On update"), MorrowDesignerCellKind::Text, 100},
              {kForeignKeyGridOnDelete, tr("On delete"), MorrowDesignerCellKind::Text, 100}},
             std::move(rows),
             [value = std::move(value)](int row, const QString& identifier, int role) {
                 // Only the display role reaches the caller's function; other roles get an invalid
                 // variant, so value need not know about roles.
                 return role == Qt::DisplayRole ? value(row, identifier) : QVariant();
             },
             tr("foreign key"), tr("No foreign keys"));
    // The name goes on m_grid, not on makeGrid's result, so an override of makeGrid must set
    // m_grid as well as return the view.
    m_grid->setObjectName(QStringLiteral("foreignKeyTableView"));
    return m_grid;
}

MorrowDesignerTableView* MorrowDesignerListPage::makeIndexGrid(const QList<MorrowDesignerGridColumn>& columns,
                                                               std::function<int()> rows,
                                                               std::function<QVariant(int, const QString&)> value)
{
    makeGrid(columns, std::move(rows),
             [value = std::move(value)](int row, const QString& identifier, int role) {
                 return role == Qt::DisplayRole ? value(row, identifier) : QVariant();
             },
             tr("index"), tr("No indexes"));
    m_grid->setObjectName(QStringLiteral("indexTableView"));
    return m_grid;
}

QVariant MorrowDesignerListPage::foreignKeyGridText(const MorrowForeignKeyModel& key, const QString& name, const QString& onUpdate,
                                                    const QString& onDelete, const QString& identifier)
{
    const auto is = [&](const QString& column) { return identifier.compare(column, Qt::CaseInsensitive) == 0; };
    // Both lists follow the order of the mapping, so entries at the same position belong together:
    // the pairs a to x and b to y give "a, b" locally and "x, y" for the target.
    const auto columns = [&](bool local) {
        QStringList names;
        for (const auto& pair : key.columnMapping())
            names.append(local ? pair->localColumn() : pair->targetColumn());
        return names.join(QStringLiteral(", "));
    };
    if (is(kForeignKeyGridName))
        return name;
    // The path's parts are joined as they are, without quoting: shop and orders give
    // "shop.orders".
    if (is(kForeignKeyGridTarget))
        return key.targetTablePath().join(u'.');
    if (is(kForeignKeyGridLocalFields))
        return columns(true);
    if (is(kForeignKeyGridTargetFields))
        return columns(false);
    if (is(kForeignKeyGridOnUpdate))
        return onUpdate;
    if (is(kForeignKeyGridOnDelete))
        return onDelete;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

int MorrowDesignerListPage::numberOfListRows() const
{
    return m_grid ? m_grid->gridModel()->rowCount() : 0;
}

// loadViewIfNeeded has to come first, because m_grid is used below without a null check. m_loading
// is set before setListBusy, whose refresh of the buttons reads it through canAddListItem.
void MorrowDesignerListPage::beginLoading()
{
    loadViewIfNeeded();
    prepareLoading();
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_loading = true;
    m_grid->setEnabled(false);
    setListBusy(true);
}

// The flags change first, so that the button refreshes set off by setListBusy and showList already
// see a loaded page. showList also takes away the text an earlier failed load may have left. The
// delegate is told last, when the page is ready for use.
void MorrowDesignerListPage::finishLoading()
{
    m_loading = false;
    m_loaded = true;
    m_grid->gridModel()->reload();
    m_grid->setEnabled(true);
    setListBusy(false);
    showList();
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
}

// With m_loaded false neither adding nor changing is allowed, whatever an earlier load had
// reached. The grid stays disabled behind the text until a later finishLoading enables it.
void MorrowDesignerListPage::failLoading(const QString& text)
{
    m_loading = false;
    m_loaded = false;
    m_grid->gridModel()->reload();
    setListBusy(false);
    showTextInPlaceOfList(text);
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
}

void MorrowDesignerListPage::beginSheet(QBWindowController* sheet, std::function<void()> accepted)
{
    // The page may be destroyed while the sheet is open, and accepted usually works on the page,
    // so it runs only if this pointer still holds.
    QPointer<MorrowDesignerListPage> self(this);
    sheet->beginSheetModalForWindow(m_grid->window(), [self, sheet, accepted](int code) {
        // The sheet is released on any result, also when the page is gone. deleteLater waits for
        // the event loop, so accepted can still read the sheet's values.
        sheet->deleteLater();
        if (code == QBModalResponseOK && self)
            accepted();
    });
}

void MorrowDesignerListPage::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(window(), message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void MorrowDesignerListPage::giveDesignColumns(MorrowDesignerForeignKeySheet* sheet) const
{
    // The names are asked for at each call, so a sheet gets the columns as they stand at that
    // moment. Without a function the sheet is left as it was.
    if (sheet && m_designColumnNames)
        sheet->setLocalColumnNames(m_designColumnNames());
}

void MorrowDesignerListPage::showAppendedRow(int row)
{
    // The reload has to come before the selection: selectRow clears the selection when the row is
    // not below the model's row count, so the model must know the new row first.
    m_grid->gridModel()->reload();
    m_grid->selectRow(row);
    m_grid->setFocus();
}

void MorrowDesignerListPage::warnPrimaryIndexCannotChange()
{
    showAlert(QStringLiteral("Unable to modify PRIMARY index"), QStringLiteral("The PRIMARY index cannot be modified."));
}

void MorrowDesignerListPage::warnPrimaryIndexCannotGo()
{
    showAlert(QStringLiteral("Unable to remove PRIMARY index"),
              QStringLiteral("To remove the PRIMARY index, instead you must disable the primary key column."));
}

#include "moc_MorrowDesignerListPage.cpp"
