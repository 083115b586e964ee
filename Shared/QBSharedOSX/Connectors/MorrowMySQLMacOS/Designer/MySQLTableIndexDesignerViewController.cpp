/*
 * Shows a table's indexes in a grid and turns each change into an alter or drop action handed to
 * recordAction(). A worker loads the list, setIndexes() stores it in m_indexes, and the grid reads
 * its rows back through currentIndex() and objectValue(). Edits go to a modified copy held by each
 * index model, so the loaded state stays beside the new one. The edit sheet and the comment editor
 * report back through callbacks, which record the action and refresh the grid. The PRIMARY index
 * is turned away before a sheet opens or an action is recorded.
 */
#include "MySQLTableIndexDesignerViewController.h"

#include "Designer/MySQLTableDesignerViewController.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterIndexAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropIndexAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterIndexLogic.h>

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include <QBSharedOSX/Grid/Editing/QBTextEditorWindowController.h>

#include <QApplication>
#include <QTableView>

namespace {

bool mySQLIsPrimaryIndexName(const QString& name)
{
    return name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0;
}

} // namespace

MySQLTableIndexDesignerViewController::MySQLTableIndexDesignerViewController(QWidget* parent)
    : MySQLDesignerListPage(parent)
{
    // The grid is built here because a virtual call made from the base constructor would not reach
    // this class's loadView(). The other methods use m_grid without a test.
    loadViewIfNeeded();
}

MySQLTableIndexDesignerViewController::~MySQLTableIndexDesignerViewController() = default;

void MySQLTableIndexDesignerViewController::loadView()
{
    // Comment is not among these columns: setIndexes() appends it once a load reports that the
    // server supports index comments.
    makeGrid({{QStringLiteral("Name"), tr("Name"), MorrowDesignerCellKind::Text, 180},
              {QStringLiteral("Fields"), tr("Fields"), MorrowDesignerCellKind::Text, 260},
              {QStringLiteral("Type"), tr("Type"), MorrowDesignerCellKind::Text, 100},
              {QStringLiteral("Format"), tr("Format"), MorrowDesignerCellKind::Text, 100}},
             [this] { return int(m_indexes.size()); },
             [this](int row, const QString& identifier, int role) -> QVariant {
                 if (role == Qt::DisplayRole)
                     return objectValue(row, identifier);
                 // The comment cell carries an edit icon, except on the PRIMARY row, where
                 // onEditComment() does nothing. Other roles get an invalid QVariant, which leaves
                 // the view to its defaults.
                 if (identifier == QLatin1String("Comment") && role == Qt::DecorationRole && currentIndex(row)
                     && !mySQLIsPrimaryIndexName(currentIndex(row)->indexName))
                     return QIcon::fromTheme(QStringLiteral("document-edit"),
                                             MorrowDesignerImages::imageNamed(QStringLiteral("TableDesigner-Comment")));
                 return QVariant();
             },
             tr("index"), tr("No indexes"));
}

QTableView* MySQLTableIndexDesignerViewController::indexTableView() const
{
    return m_grid;
}

// The column is recognised by identifier, not by position, since the Comment column may be absent.
void MySQLTableIndexDesignerViewController::onListCellDoubleClicked(int row, int column)
{
    if (m_grid->gridModel()->identifierAt(column) == QLatin1String("Comment"))
        onEditComment(row);
    else
        MySQLDesignerListPage::onListCellDoubleClicked(row, column);
}

QBTextEditorWindowController* MySQLTableIndexDesignerViewController::textEditorWindowController() const
{
    return m_textEditorWindowController;
}

void MySQLTableIndexDesignerViewController::initialize()
{
    beginLoading();
    struct Loaded {
        QList<Index> indexes;
        bool comments = false;
        QBError error;
    };
    // The first function runs on the worker and works on captured copies of the path and
    // connection, so it touches no member. The second one receives the result and may change the
    // page.
    loadOnWorker<Loaded>(
        [path = m_tablePath, dbc = mysqlDbc()] {
            Loaded loaded;
            // Without a connection the result stays empty and carries no error, so the page shows
            // an empty list and not a failure.
            if (dbc) {
                loaded.indexes = MySQLAlterIndexLogic(path, dbc).loadIndexes(&loaded.error);
                // Only the exact value 1 turns comments on; any other answer leaves the column
                // out.
                loaded.comments = dbc->commentsEnabled() == 1;
            }
            return loaded;
        },
        [this](const Loaded& loaded) {
            QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(loaded.indexes.size()).arg(m_tablePath.join(u'.')));
            if (loaded.error) {
                // Rows of an earlier load are dropped, so a failed reload does not leave old
                // indexes open to editing.
                m_indexes.clear();
                failLoading(tr("The indexes could not be loaded: %1").arg(loaded.error.localizedDescription()));
            } else {
                setIndexes(loaded.indexes, loaded.comments);
            }
        });
}

void MySQLTableIndexDesignerViewController::setIndexes(const QList<Index>& indexes, bool commentsEnabled)
{
    // A reload keeps the one Comment column it already has.
    MorrowDesignerGridModel* model = m_grid->gridModel();
    // A negative position means the column is not there yet. Once added it stays, even if a later
    // load reports no comment support.
    if (commentsEnabled && model->columnOf(QStringLiteral("Comment")) < 0) {
        model->appendColumn({QStringLiteral("Comment"), tr("Comment"), MorrowDesignerCellKind::Text, 125});
        m_grid->setColumnWidth(model->columnOf(QStringLiteral("Comment")), 125);
    }
    m_indexes = indexes;
    finishLoading();
}

int MySQLTableIndexDesignerViewController::selectedRow() const
{
    return m_grid->selectedRow();
}

void MySQLTableIndexDesignerViewController::selectRow(int row)
{
    m_grid->selectRow(row);
}

// Reads go through modifiedIndex, so the grid shows edits that have been made but not yet saved to
// the server. Callers must be ready for a null result.
MySQLTableIndexDesignerViewController::Index MySQLTableIndexDesignerViewController::currentIndex(int row) const
{
    return currentOf(m_indexes, row, &MySQLIndexModel::modifiedIndex);
}

QVariant MySQLTableIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const Index index = currentIndex(row);
    if (!index)
        return QVariant();
    if (identifier.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return index->indexName;
    if (identifier.compare(QLatin1String("Fields"), Qt::CaseInsensitive) == 0)
        return indexFieldsText(index->columns);
    if (identifier.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0) {
        // The kind, as the edit sheet offers it; the server's storage type
        // (BTREE, HASH) is the format beside it.
        if (mySQLIsPrimaryIndexName(index->indexName))
            return QStringLiteral("PRIMARY");
        if (index->isUnique)
            return QStringLiteral("UNIQUE");
        if (index->isFullText)
            return QStringLiteral("FULLTEXT");
        if (index->isSpatial)
            return QStringLiteral("SPATIAL");
        // The tests above run in order and the first match wins. A unique BTREE index shows UNIQUE
        // here and BTREE under Format; a plain BTREE index shows BTREE in both; with no storage
        // type this cell reads INDEX and Format stays empty.
        return index->indexType.isEmpty() ? QStringLiteral("INDEX") : index->indexType;
    }
    if (identifier.compare(QLatin1String("Format"), Qt::CaseInsensitive) == 0)
        return index->indexType;
    if (identifier.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0)
        return index->comment;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

bool MySQLTableIndexDesignerViewController::shouldEditTableColumn(int row) const
{
    const Index index = currentIndex(row);
    return !index || index->indexName != QLatin1String("PRIMARY");
}

void MySQLTableIndexDesignerViewController::openSheet(const Index& edited, const std::function<void()>& accepted)
{
    // Deletion is deferred to the event loop, so a sheet whose own callback is still running is
    // not destroyed under it. The QPointer member clears itself when the object goes.
    if (m_editIndexWindowController)
        m_editIndexWindowController->deleteLater();
    m_editIndexWindowController = new MySQLEditIndexWindowController(edited, window());
    // Without a table designer the sheet gets an empty column list. Columns and path are both set
    // before windowDidLoad() is called.
    m_editIndexWindowController->setAllColumns(m_tableDesignerViewController ? m_tableDesignerViewController->columnModels()
                                                                             : QList<std::shared_ptr<MySQLColumnModel>>());
    m_editIndexWindowController->setTablePath(m_tablePath);
    m_editIndexWindowController->windowDidLoad();
    // Any return code other than OK skips the callback, so a cancelled sheet records no action.
    m_editIndexWindowController->beginSheetModalForWindow(window(), [accepted](int code) {
        if (code == QBModalResponseOK)
            accepted();
    });
}

void MySQLTableIndexDesignerViewController::editListItemAtRow(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const Index model = m_indexes.at(row);
    // The copy is made once. A second edit of the same index continues from the first one's
    // values, while model itself keeps what was loaded.
    if (!model->modifiedIndex())
        model->setModifiedIndex(model->copy());
    if (mySQLIsPrimaryIndexName(model->indexName)) {
        warnPrimaryIndexCannotChange();
        return;
    }
    // The callback can run after the page is gone, hence the QPointer test. Capturing model keeps
    // the index alive even if a reload has replaced m_indexes meanwhile.
    const QPointer<MySQLTableIndexDesignerViewController> self(this);
    openSheet(model->modifiedIndex(), [self, model] {
        if (!self)
            return;
        // The action receives the model, which holds both the loaded values and the modified copy.
        self->recordAction(std::make_shared<MySQLAlterTableAlterIndexAction>(self->m_tablePath, model, self->m_dbc));
        self->m_grid->gridModel()->reload();
    });
}

void MySQLTableIndexDesignerViewController::indexTableViewDoubleClicked()
{
    editListItemAtRow(selectedRow());
}

void MySQLTableIndexDesignerViewController::addNewIndex()
{
    auto model = std::make_shared<MySQLIndexModel>();
    model->isNewIndex = true;
    // A new index is its own modified version, as there is no earlier state to keep.
    // editListItemAtRow() then finds one present and makes no copy.
    model->setModifiedIndex(model);
    const QPointer<MySQLTableIndexDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        // The index joins the list only after OK. It must be appended before the row is shown,
        // because the grid counts its rows from m_indexes: with three indexes present, the new one
        // becomes row 3.
        self->m_indexes.append(model);
        self->showAppendedRow(int(self->m_indexes.size()) - 1);
        self->recordAction(std::make_shared<MySQLAlterTableAlterIndexAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableIndexDesignerViewController::removeListItemAtRow(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const Index model = m_indexes.at(row);
    if (mySQLIsPrimaryIndexName(model->indexName)) {
        warnPrimaryIndexCannotGo();
        return;
    }
    // The shared pointer in model keeps the index alive for the action after it leaves the list.
    recordAction(std::make_shared<MySQLAlterTableDropIndexAction>(m_tablePath, model, m_dbc));
    m_indexes.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

void MySQLTableIndexDesignerViewController::handleDeleteIndex()
{
    removeListItemAtRow(selectedRow());
}

// A row outside the list beeps, while the PRIMARY row is ignored silently. The text is edited in a
// separate window and reaches the modified copy only through the save block.
void MySQLTableIndexDesignerViewController::onEditComment(int row)
{
    if (row < 0 || row >= m_indexes.size()) {
        QApplication::beep();
        return;
    }
    const Index model = m_indexes.at(row);
    if (mySQLIsPrimaryIndexName(currentIndex(row)->indexName))
        return;
    if (!model->modifiedIndex())
        model->setModifiedIndex(model->copy());
    if (m_textEditorWindowController)
        m_textEditorWindowController->deleteLater();
    auto* editor = new QBTextEditorWindowController(window());
    m_textEditorWindowController = editor;
    editor->setIsReadOnly(false);
    editor->setText(model->modifiedIndex()->comment);
    const QPointer<MySQLTableIndexDesignerViewController> self(this);
    // The block is stored in the editor it reads from, so it refers to the editor by QPointer and
    // keeps no hold on it.
    const QPointer<QBTextEditorWindowController> held(editor);
    editor->setSaveBlock([self, held, model] {
        // Saving unchanged text records nothing, so no needless alter action arises.
        if (!self || !held || !held->hasChanged())
            return;
        model->modifiedIndex()->comment = held->text();
        self->recordAction(std::make_shared<MySQLAlterTableAlterIndexAction>(self->m_tablePath, model, self->m_dbc));
        self->m_grid->gridModel()->reload();
    });
    editor->beginSheetModalForWindow(window(), nullptr);
}

#include "moc_MySQLTableIndexDesignerViewController.cpp"
