/*
 * Edits one foreign key in a sheet: its name, target table, rules and column pairs. The pairs are
 * edited as copies in m_columnMapping, and the key is written only in onAccept after its checks
 * have passed. windowDidLoad fills the controls and fetches the table list on a worker, after
 * which the local table's columns and then the target's are loaded. m_loads counts the loads under
 * way, and the controls come back when it reaches zero. Results return to the main thread through
 * a QPointer, as the sheet may have closed meanwhile.
 */
#include "Designer/MorrowDesignerForeignKeySheet.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kForeignKeySheetLocal = QStringLiteral("localColumn");
const QString kForeignKeySheetTarget = QStringLiteral("targetColumn");
const QString kForeignKeySheetNoColumn = QStringLiteral("No column selected");
const QString kForeignKeySheetRemove = QStringLiteral("Remove");

// The first title stands for no rule: index 0, and -1 when nothing is chosen, give an empty
// string. From index 1 on, the title itself is the rule's text.
QString foreignKeySheetRuleOf(const QComboBox* popup)
{
    return popup->currentIndex() <= 0 ? QString() : popup->currentText();
}

// Part by part without case, so names holding a dot stay whole.
bool foreignKeySheetSamePath(const QStringList& a, const QStringList& b)
{
    // {"a.b"} and {"a", "b"} differ here, though both read "a.b" once joined.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

MorrowDesignerForeignKeySheet::MorrowDesignerForeignKeySheet(std::shared_ptr<MorrowForeignKeyModel> key, const QStringList& tablePath,
                                                             Options options, QWidget* parent)
    : QBWindowController(parent)
    , m_options(std::move(options))
    , m_key(std::move(key))
    , m_tablePath(tablePath)
{
    for (const auto& pair : m_key->columnMapping())
        m_columnMapping.append(pair->copyWithZone());
    // A key without pairs starts with one empty row. The table and the buttons do not exist yet at
    // this point, which is why addColumns and updateUI test their pointers.
    if (m_columnMapping.isEmpty())
        addColumns();
    setWindowTitle(tr("Edit Foreign Key"));
    m_foreignKeyNameTextField = new QLineEdit(this);
    m_localTablePopupButton = new QComboBox(this);
    // The key always belongs to the designed table, so this pop-up only shows it. enableUI leaves
    // it out, so it stays off.
    m_localTablePopupButton->setEnabled(false);
    m_targetTablePopupButton = new QComboBox(this);
    m_targetTablePopupButton->setMinimumContentsLength(24);
    // activated comes only from the user's choice, not from setCurrentIndex. Filling the list in
    // windowDidLoad therefore does not reach targetTableChanged, which would reset the key's
    // pairs.
    connect(m_targetTablePopupButton, &QComboBox::activated, this, [this] { targetTableChanged(); });
    m_onUpdatePopupButton = new QComboBox(this);
    m_onDeletePopupButton = new QComboBox(this);
    for (QComboBox* rules : {m_onUpdatePopupButton, m_onDeletePopupButton})
        for (const QString& title : std::as_const(m_options.ruleTitles)) {
            // A separator takes up an index like any item, so both pop-ups keep the positions of
            // ruleTitles. Its text is empty, by which windowDidLoad knows to pass over it.
            if (title.isEmpty())
                rules->insertSeparator(rules->count());
            else
                rules->addItem(title);
        }
    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedWidth(80);
    m_progressIndicator->hide();
    m_foreignKeySegmentedControl =
        new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("−")}, {tr("Add column pair"), tr("Remove column pair")}, this);
    connect(m_foreignKeySegmentedControl, &MorrowSegmentedControl::segmentClicked, this, [this](int segment) {
        if (segment == 0)
            addColumns();
        else if (segment == 1)
            removeColumnsAtIndex(m_foreignKeyDataTableView->selectedRow());
    });

    auto* model = new MorrowDesignerGridModel({{kForeignKeySheetLocal, tr("Local column"), MorrowDesignerCellKind::PopUp, 220},
                                               {kForeignKeySheetTarget, tr("Target column"), MorrowDesignerCellKind::PopUp, 220}});
    model->setRowCountFunction([this] { return int(m_columnMapping.size()); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        // Only the display text and colour change for an empty cell. The edit role still gives the
        // empty string, so the placeholder is never taken for a column name.
        if (m_options.pairCellsOfferRemove) {
            const bool empty = objectValue(row, identifier).toString().isEmpty();
            if (role == Qt::ForegroundRole && empty)
                return palette().color(QPalette::PlaceholderText);
            if (role == Qt::DisplayRole && empty)
                return kForeignKeySheetNoColumn;
        }
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, identifier) : QVariant();
    });
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int row, const QString& identifier) { return itemsForPairCell(row, identifier); });
    m_foreignKeyDataTableView = new MorrowDesignerTableView(model, this);
    // A cell's list opens on the first click, without the cell having to be selected before.
    m_foreignKeyDataTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(m_foreignKeyDataTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { updateUI(); });

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_foreignKeyNameTextField);
    form->addRow(tr("Table:"), m_localTablePopupButton);
    auto* target = new QHBoxLayout;
    target->addWidget(m_targetTablePopupButton, 1);
    target->addWidget(m_progressIndicator);
    form->addRow(tr("References:"), target);
    form->addRow(tr("On update:"), m_onUpdatePopupButton);
    form->addRow(tr("On delete:"), m_onDeletePopupButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_foreignKeySegmentedControl);
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_foreignKeyDataTableView, 1);
    layout->addLayout(buttons);
    resize(520, 420);
}

MorrowDesignerForeignKeySheet::~MorrowDesignerForeignKeySheet() = default;

void MorrowDesignerForeignKeySheet::sortWithoutCase(QStringList& names)
{
    // Names that differ only in case count as equal here, and std::sort gives no promise about
    // their order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void MorrowDesignerForeignKeySheet::windowDidLoad()
{
    const KeyTexts texts = keyTexts();
    m_foreignKeyNameTextField->setText(texts.name);
    // Each item keeps its path, so a name holding a dot stays whole.
    m_localTablePopupButton->clear();
    m_localTablePopupButton->addItem(m_tablePath.join(u'.'), m_tablePath);
    m_targetTablePopupButton->clear();
    // The designed table, where it is listed, is a full entry and stays when the loaded tables
    // arrive. The other entry carries no path as its data, so selectedTargetTablePath() is empty
    // as long as it is the one shown.
    if (m_options.listsDesignedTable) {
        m_targetTablePopupButton->addItem(m_tablePath.join(u'.'), m_tablePath);
    } else if (const QStringList target = m_key->targetTablePath(); !target.isEmpty()) {
        // Shown while the list loads; never chosen.
        m_targetTablePopupButton->addItem(target.join(u'.'));
    }
    m_onUpdatePopupButton->setCurrentIndex(0);
    m_onDeletePopupButton->setCurrentIndex(0);
    // One loop serves both pop-ups because they were filled from the same titles. Index 0 is
    // skipped as the preset for no rule; "cascade" finds a title "CASCADE", and a text that
    // matches no title leaves its pop-up at 0.
    for (int i = 1; i < m_onUpdatePopupButton->count(); ++i) {
        const QString title = m_onUpdatePopupButton->itemText(i);
        if (title.isEmpty())
            continue;
        if (texts.onUpdate.compare(title, Qt::CaseInsensitive) == 0)
            m_onUpdatePopupButton->setCurrentIndex(i);
        if (texts.onDelete.compare(title, Qt::CaseInsensitive) == 0)
            m_onDeletePopupButton->setCurrentIndex(i);
    }
    disableUI();
    ++m_loads;
    QPointer<MorrowDesignerForeignKeySheet> self(this);
    // The worker is given copies of the connection pointer and the loader functions, so it does
    // not read the sheet's members. When loadTablesWithColumns is set, it alone is called, and
    // loadTargetTables is not used.
    QBDispatch::globalQueue()->async([self, dbc = m_dbc, load = m_options.loadTargetTables, loadWithColumns = m_options.loadTablesWithColumns] {
        QBError error;
        QList<QStringList> tables;
        QList<std::pair<QStringList, QStringList>> withColumns;
        if (loadWithColumns) {
            withColumns = loadWithColumns(dbc, &error);
            for (const auto& table : std::as_const(withColumns))
                tables.append(table.first);
        } else {
            tables = load(dbc, &error);
        }
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, tables, withColumns, error] {
            if (!self)
                return;
            self->m_tablesWithColumns = withColumns;
            // Takes out the entry that stood in while the list loaded.
            if (!self->m_options.listsDesignedTable)
                self->m_targetTablePopupButton->clear();
            // A failed load adds no tables. The list then holds just the designed table or nothing
            // at all, and chosen below starts at 0 or -1 to suit.
            if (error.isNull()) {
                for (const QStringList& table : tables) {
                    // With listedTableMoves, a table already in the list, such as the designed one
                    // put in first, is removed and added again at its place in the loaded order,
                    // so it appears once.
                    const int held = self->m_options.listedTableMoves ? self->m_targetTablePopupButton->findData(table) : -1;
                    if (held >= 0)
                        self->m_targetTablePopupButton->removeItem(held);
                    self->m_targetTablePopupButton->addItem(table.join(u'.'), table);
                }
            }
            const QStringList wanted = self->m_key->targetTablePath();
            int chosen = self->m_targetTablePopupButton->count() > 0 ? 0 : -1;
            // The first match wins, and without one the first entry stays chosen. With
            // targetByTableName, a wanted path {"s", "t"} also matches an entry whose whole path
            // is {"t"}. The test for empty also guards last(), which needs an element.
            if (!wanted.isEmpty())
                for (int i = 0; i < self->m_targetTablePopupButton->count(); ++i)
                    if (foreignKeySheetSamePath(self->m_targetTablePopupButton->itemData(i).toStringList(), wanted)
                        || (self->m_options.targetByTableName
                            && foreignKeySheetSamePath(self->m_targetTablePopupButton->itemData(i).toStringList(), {wanted.last()}))) {
                        chosen = i;
                        break;
                    }
            self->m_targetTablePopupButton->setCurrentIndex(chosen);
            // The count for the table list is given back only after this call. If a column load
            // starts here the count goes 1, 2, 1 and the controls stay off; if the columns are at
            // hand it goes 1, 0 and they come on. The target's columns wait for the local ones,
            // and only then are the pairs checked against them.
            self->loadColumns(true, [self] {
                if (self)
                    self->loadColumns(false, [self] {
                        // Without a listed target the key keeps its pairs for OK to refuse.
                        if (self && self->m_options.keepsPairsOnTargetChange && !self->selectedTargetTablePath().isEmpty())
                            self->clearMissingTargetColumns();
                    });
            });
            // Columns that came with the tables need no load of their own.
            if (--self->m_loads == 0)
                self->enableUI();
        });
    });
}

QStringList MorrowDesignerForeignKeySheet::selectedTargetTablePath() const
{
    // Read from the item's data, not its text, which could not be split again if a name holds a
    // dot. With nothing chosen the list is empty.
    return m_targetTablePopupButton->currentData().toStringList();
}

// Takes the column names from the first source that applies: the design itself, the columns that
// came with the tables, or a load on a worker. The first two call done before this returns, the
// third later on the main thread, so a caller must not count on either. In each case the names are
// stored and the grid is reloaded before done runs.
void MorrowDesignerForeignKeySheet::loadColumns(bool local, std::function<void()> done)
{
    // The design's columns, not the server's: a column added or renamed in
    // this design is one the key may use.
    if (local && m_localColumnNames) {
        // Sorting works on this copy, so the design's own column order is not disturbed.
        m_possibleColumnsInLocalTable = *m_localColumnNames;
        sortWithoutCase(m_possibleColumnsInLocalTable);
        m_foreignKeyDataTableView->gridModel()->reload();
        if (done)
            done();
        return;
    }
    if (m_options.loadTablesWithColumns) {
        const QStringList path = local ? m_tablePath : selectedTargetTablePath();
        QStringList names;
        // Paths are compared exactly here, case included, and one that is not found leaves the
        // list of names empty.
        for (const auto& table : std::as_const(m_tablesWithColumns))
            if (table.first == path) {
                names = table.second;
                break;
            }
        (local ? m_possibleColumnsInLocalTable : m_possibleColumnsInTargetTable) = names;
        m_foreignKeyDataTableView->gridModel()->reload();
        if (done)
            done();
        return;
    }
    disableUI();
    ++m_loads;
    // Read now, on the main thread, because the target's path comes from a widget that the worker
    // must not touch.
    const QStringList path = local ? m_tablePath : selectedTargetTablePath();
    QPointer<MorrowDesignerForeignKeySheet> self(this);
    QBDispatch::globalQueue()->async([self, path, local, done, dbc = m_dbc, load = m_options.loadColumnsForTable] {
        QBError error;
        const QStringList names = load(path, dbc, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, names, local, done] {
            if (!self)
                return;
            (local ? self->m_possibleColumnsInLocalTable : self->m_possibleColumnsInTargetTable) = names;
            // The count drops before done is called, since done may start the next load, which
            // raises it and turns the controls off again.
            --self->m_loads;
            if (self->m_loads == 0)
                self->enableUI();
            self->m_foreignKeyDataTableView->gridModel()->reload();
            if (done)
                done();
        });
    });
}

void MorrowDesignerForeignKeySheet::targetTableChanged()
{
    // Keeps the pairs and clears only the target columns that the new table lacks. With a new
    // table that has id but not code, the pair id to id stays, and ref to code becomes ref with no
    // target.
    if (m_options.keepsPairsOnTargetChange) {
        m_possibleColumnsInTargetTable.clear();
        QPointer<MorrowDesignerForeignKeySheet> self(this);
        loadColumns(false, [self] {
            if (self)
                self->clearMissingTargetColumns();
        });
        return;
    }
    // Other columns: the pairs keep their number and lose their choices.
    for (auto& pair : m_columnMapping)
        pair = std::make_shared<MorrowForeignKeyColumnMapModel>();
    // Emptied before the load, so the old table's columns are not offered for the new one.
    m_possibleColumnsInTargetTable.clear();
    // No callback is needed: loadColumns reloads the grid itself, and that also shows the emptied
    // pairs.
    loadColumns(false, {});
}

// Local columns are left as they are. Names are compared with case, and an empty list of target
// columns clears the target of every pair, so this has to run after the load and not before it.
void MorrowDesignerForeignKeySheet::clearMissingTargetColumns()
{
    for (const auto& pair : std::as_const(m_columnMapping))
        if (!m_possibleColumnsInTargetTable.contains(pair->targetColumn()))
            pair->setTargetColumn(QString());
    m_foreignKeyDataTableView->gridModel()->reload();
}

// The list of controls must match the one in enableUI, or a control would stay off for good. The
// Cancel and OK buttons are not in it, so the sheet can be cancelled while a load runs.
void MorrowDesignerForeignKeySheet::disableUI()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_targetTablePopupButton, m_onUpdatePopupButton, m_onDeletePopupButton,
                                                           m_foreignKeySegmentedControl, m_foreignKeyDataTableView,
                                                           m_foreignKeyNameTextField})
        control->setEnabled(false);
    m_progressIndicator->show();
}

void MorrowDesignerForeignKeySheet::enableUI()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_targetTablePopupButton, m_onUpdatePopupButton, m_onDeletePopupButton,
                                                           m_foreignKeySegmentedControl, m_foreignKeyDataTableView,
                                                           m_foreignKeyNameTextField})
        control->setEnabled(true);
    m_progressIndicator->hide();
    // Comes after the controls are turned on, because whether the − button may be used depends on
    // the selected row.
    updateUI();
    // The name is what a new key is given first; its field had the keys
    // taken away while the lists loaded.
    if (!m_nameFocused) {
        // Done once per sheet, so that a later load, such as after choosing another target table,
        // does not pull the focus back to the name.
        m_nameFocused = true;
        m_foreignKeyNameTextField->setFocus(Qt::OtherFocusReason);
        m_foreignKeyNameTextField->selectAll();
    }
}

void MorrowDesignerForeignKeySheet::updateUI()
{
    if (!m_foreignKeySegmentedControl)
        return;
    m_foreignKeySegmentedControl->setEnabled(true, 0);
    // selectedRow() is negative when no row is selected, and then there is nothing to remove.
    m_foreignKeySegmentedControl->setEnabled(m_foreignKeyDataTableView->selectedRow() >= 0, 1);
}

void MorrowDesignerForeignKeySheet::addColumns()
{
    m_columnMapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>());
    if (m_foreignKeyDataTableView)
        m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

void MorrowDesignerForeignKeySheet::removeColumnsAtIndex(int index)
{
    // The index is -1 when no row is selected, or when the pair that setObjectValue meant to
    // remove has already gone.
    if (index < 0 || index >= m_columnMapping.size())
        return;
    m_columnMapping.removeAt(index);
    // The selection goes first; otherwise it could pass to the row that moves up, and a second
    // click on − would remove that one too.
    m_foreignKeyDataTableView->deselectAll();
    m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

QVariant MorrowDesignerForeignKeySheet::objectValue(int row, const QString& identifier) const
{
    // A row outside the pairs reads as empty text, so the callers need no check of their own.
    if (row < 0 || row >= m_columnMapping.size())
        return QString();
    if (identifier == kForeignKeySheetLocal)
        return m_columnMapping.at(row)->localColumn();
    if (identifier == kForeignKeySheetTarget)
        return m_columnMapping.at(row)->targetColumn();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QString();
}

QStringList MorrowDesignerForeignKeySheet::itemsForPairCell(int row, const QString& identifier) const
{
    // The column names come first and extra entries after them, because setObjectValue takes an
    // index below the number of names as a column. With columns a and b, an empty cell offers a,
    // b, "No column selected" and "Remove", at 0 to 3.
    QStringList items = identifier == kForeignKeySheetLocal ? m_possibleColumnsInLocalTable : m_possibleColumnsInTargetTable;
    if (!m_options.pairCellsOfferRemove)
        return items;
    if (row < 0 || row >= m_columnMapping.size())
        return {};
    const QString current = objectValue(row, identifier).toString();
    // With no names loaded, the cell's present column is offered so that it still shows. Picking
    // it changes nothing, since its index is not below the number of names.
    if (items.isEmpty() && !current.isEmpty())
        items.append(current);
    if (current.isEmpty())
        items.append(kForeignKeySheetNoColumn);
    items.append(kForeignKeySheetRemove);
    return items;
}

void MorrowDesignerForeignKeySheet::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    if (row < 0 || row >= m_columnMapping.size())
        return;
    // The value is the position chosen in the list from itemsForPairCell, not a column name.
    const int index = value.toInt();
    const QStringList& names = identifier == kForeignKeySheetLocal ? m_possibleColumnsInLocalTable : m_possibleColumnsInTargetTable;
    // Only an index past the names can mean removal, so a listed column that is really called
    // "Remove" is still taken as a column. With two names and an empty cell, index 2 is the
    // placeholder and falls through to the range check below, while index 3 removes the pair.
    if (m_options.pairCellsOfferRemove && index >= names.size() && itemsForPairCell(row, identifier).value(index) == kForeignKeySheetRemove) {
        // After the pop-up's own event has ended: the pair of this row goes.
        const auto pair = m_columnMapping.at(row);
        QPointer<MorrowDesignerForeignKeySheet> self(this);
        // The pair is remembered instead of its row, because rows may shift before the timer
        // fires. If it has gone by then, indexOf gives -1, which removeColumnsAtIndex ignores.
        QTimer::singleShot(0, this, [self, pair] {
            if (self)
                self->removeColumnsAtIndex(int(self->m_columnMapping.indexOf(pair)));
        });
        return;
    }
    // Also stops the "No column selected" entry, which leaves the pair as it was.
    if (index < 0 || index >= names.size())
        return;
    if (identifier == kForeignKeySheetLocal)
        m_columnMapping.at(row)->setLocalColumn(names.at(index));
    else if (identifier == kForeignKeySheetTarget)
        m_columnMapping.at(row)->setTargetColumn(names.at(index));
    m_foreignKeyDataTableView->gridModel()->reload();
}

void MorrowDesignerForeignKeySheet::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

// Checks the pairs, the name and the target in turn. The first that fails shows its alert and
// returns, with the sheet still open and the key unchanged.
void MorrowDesignerForeignKeySheet::onAccept()
{
    // A row left wholly empty (the one the sheet starts with, or one added
    // too many) is no pair: it is dropped where other rows name the key's columns.
    const auto whollyEmpty = [](const auto& pair) { return pair->localColumn().isEmpty() && pair->targetColumn().isEmpty(); };
    // With the rows id to id and a blank one, the blank row goes and one pair is left. If all rows
    // are blank they stay, so the alert about missing columns follows and the user still has a row
    // to fill in.
    if (!std::all_of(m_columnMapping.cbegin(), m_columnMapping.cend(), whollyEmpty)) {
        m_columnMapping.removeIf(whollyEmpty);
        m_foreignKeyDataTableView->gridModel()->reload();
    }
    if (m_columnMapping.isEmpty()) {
        showAlert(QStringLiteral("Foreign keys must have atleast one column."),
                  QStringLiteral("All foreign keys must have atleast one column."));
        return;
    }
    // A blank row was dropped above if another row had content, so what fails here is a
    // half-filled pair, or a list with blank rows alone.
    const bool incomplete = std::any_of(m_columnMapping.cbegin(), m_columnMapping.cend(), [](const auto& pair) {
        return pair->localColumn().isEmpty() || pair->targetColumn().isEmpty();
    });
    if (incomplete) {
        showAlert(QStringLiteral("Not all columns specified."),
                  QStringLiteral("You must specify the local and target column names before creating a foreign key."));
        return;
    }
    if (m_foreignKeyNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("Foreign key name required"), QStringLiteral("A name is required to create a foreign key."));
        return;
    }
    // Tests the path and not the text shown, so an entry without a path is refused even though the
    // pop-up displays a name.
    if (selectedTargetTablePath().isEmpty()) {
        showAlert(QStringLiteral("Target table required"), QStringLiteral("Choose the table the foreign key refers to."));
        return;
    }
    // The checks are done, and from here on the key itself is changed. A new check belongs above
    // this line, or a refusal would leave the key half written.
    m_key->setTargetTablePath(selectedTargetTablePath());
    m_key->setColumnMapping(m_columnMapping);
    // A rule pop-up left at its first title is stored as an empty rule.
    storeKeyTexts({m_foreignKeyNameTextField->text(), foreignKeySheetRuleOf(m_onUpdatePopupButton),
                   foreignKeySheetRuleOf(m_onDeletePopupButton)});
    // Turns off the fields so that no further edit is made while the sheet closes.
    disableUI();
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowDesignerForeignKeySheet::onCancel()
{
    // There is nothing to undo, since the edits so far went to the copied pairs and the controls.
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowDesignerForeignKeySheet.cpp"
