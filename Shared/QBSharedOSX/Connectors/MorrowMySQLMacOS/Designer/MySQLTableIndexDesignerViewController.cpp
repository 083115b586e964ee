#include "MySQLTableIndexDesignerViewController.h"

#include "Designer/MySQLDesignerGrid.h"
#include "Designer/MySQLTableDesignerDelegate.h"
#include "Designer/MySQLTableDesignerViewController.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterIndexAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropIndexAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterIndexLogic.h>

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Grid/Editing/QBTextEditorWindowController.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool mySQLIsPrimaryIndexName(const QString& name)
{
    return name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0;
}

} // namespace

MySQLTableIndexDesignerViewController::MySQLTableIndexDesignerViewController(QWidget* parent)
    : MySQLDesignerPage(parent)
{
    loadViewIfNeeded();
}

MySQLTableIndexDesignerViewController::~MySQLTableIndexDesignerViewController() = default;

void MySQLTableIndexDesignerViewController::loadView()
{
    m_gridModel = new MorrowDesignerGridModel({{QStringLiteral("Name"), tr("Name"), MorrowDesignerCellKind::Text, 180},
                                               {QStringLiteral("Fields"), tr("Fields"), MorrowDesignerCellKind::Text, 260},
                                               {QStringLiteral("Type"), tr("Type"), MorrowDesignerCellKind::Text, 100},
                                               {QStringLiteral("Format"), tr("Format"), MorrowDesignerCellKind::Text, 100}});
    m_gridModel->setRowCountFunction([this] { return int(m_indexes.size()); });
    m_gridModel->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return objectValue(row, identifier);
        if (identifier == QLatin1String("Comment") && role == Qt::DecorationRole && currentIndex(row)
            && !mySQLIsPrimaryIndexName(currentIndex(row)->indexName))
            return QIcon::fromTheme(QStringLiteral("document-edit"));
        return QVariant();
    });
    m_indexTableView = new MorrowDesignerTableView(m_gridModel, this);
    m_indexTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const MySQLDesignerPageParts parts = mySQLDesignerPage(this, m_indexTableView, tr("index"));
    m_indexSegmentedControl = parts.segments;
    m_indexProgressIndicator = parts.progress;
    m_errorLabel = parts.error;
    connect(m_indexSegmentedControl, &MorrowSegmentedControl::segmentClicked, this,
            &MySQLTableIndexDesignerViewController::onIndexSegmentedControl);
    connect(m_indexTableView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_gridModel->identifierAt(index.column()) == QLatin1String("Comment"))
            onEditComment(index.row());
        else
            indexTableViewDoubleClicked();
    });
    connect(m_indexTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_indexSegmentedControl->setEnabled(m_loaded && selectedRow() >= 0, 1);
    });
}

QBTextEditorWindowController* MySQLTableIndexDesignerViewController::textEditorWindowController() const
{
    return m_textEditorWindowController;
}

void MySQLTableIndexDesignerViewController::initialize()
{
    m_loading = true;
    m_indexTableView->setEnabled(false);
    m_indexSegmentedControl->setEnabled(false, 0);
    m_indexSegmentedControl->setEnabled(false, 1);
    m_indexProgressIndicator->show();
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    const QStringList path = m_tablePath;
    const std::shared_ptr<MySQLDatabaseConnectionDetails> dbc = m_dbc;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, path, dbc] {
        QBError error;
        QList<Index> indexes;
        bool comments = false;
        if (dbc) {
            indexes = MySQLAlterIndexLogic(path, dbc).loadIndexes(&error);
            comments = dbc->commentsEnabled() == 1;
        }
        fc_executeOnMainThread(self, [self, indexes, comments, error, path] {
            auto* designer = static_cast<MySQLTableIndexDesignerViewController*>(self.data());
            designer->m_loading = false;
            QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(path.join(u'.')));
            if (error)
                designer->showLoadError(error.localizedDescription());
            else
                designer->setIndexes(indexes, comments);
            if (designer->m_delegate)
                designer->m_delegate->tabFinishedProcessing();
        });
    });
}

void MySQLTableIndexDesignerViewController::setIndexes(const QList<Index>& indexes, bool commentsEnabled)
{
    // A reload keeps the one Comment column it already has.
    if (commentsEnabled && m_gridModel->columnOf(QStringLiteral("Comment")) < 0) {
        m_gridModel->appendColumn({QStringLiteral("Comment"), tr("Comment"), MorrowDesignerCellKind::Text, 125});
        m_indexTableView->setColumnWidth(m_gridModel->columnOf(QStringLiteral("Comment")), 125);
    }
    m_indexes = indexes;
    m_loaded = true;
    m_errorLabel->hide();
    m_indexTableView->show();
    enableUI();
}

void MySQLTableIndexDesignerViewController::showLoadError(const QString& message)
{
    m_indexes.clear();
    m_loaded = false;
    m_gridModel->reload();
    mySQLDesignerShowError({m_indexSegmentedControl, m_indexProgressIndicator, m_errorLabel}, m_indexTableView,
                           tr("The indexes could not be loaded: %1").arg(message));
}

void MySQLTableIndexDesignerViewController::enableUI()
{
    m_gridModel->reload();
    m_indexTableView->setEnabled(true);
    m_indexSegmentedControl->setEnabled(true, 0);
    m_indexSegmentedControl->setEnabled(selectedRow() >= 0, 1);
    m_indexProgressIndicator->hide();
}

int MySQLTableIndexDesignerViewController::selectedRow() const
{
    return m_indexTableView->selectedRow();
}

void MySQLTableIndexDesignerViewController::selectRow(int row)
{
    m_indexTableView->selectRow(row);
}

MySQLTableIndexDesignerViewController::Index MySQLTableIndexDesignerViewController::currentIndex(int row) const
{
    return mySQLDesignerCurrent(m_indexes, row, &MySQLIndexModel::modifiedIndex);
}

QVariant MySQLTableIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const Index index = currentIndex(row);
    if (!index)
        return QVariant();
    if (identifier.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return index->indexName;
    if (identifier.compare(QLatin1String("Fields"), Qt::CaseInsensitive) == 0) {
        QStringList fields;
        for (const auto& entry : index->columns)
            fields.append(entry->displayString(m_dbc));
        return fields.join(QStringLiteral(", "));
    }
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

void MySQLTableIndexDesignerViewController::onIndexSegmentedControl(int segment)
{
    if (segment == 0)
        addNewIndex();
    else if (segment == 1)
        handleDeleteIndex();
}

void MySQLTableIndexDesignerViewController::showAlert(const QString& message, const QString& information)
{
    mySQLDesignerAlert(this, message, information);
}

void MySQLTableIndexDesignerViewController::openSheet(const Index& edited, const std::function<void()>& accepted)
{
    if (m_editIndexWindowController)
        m_editIndexWindowController->deleteLater();
    m_editIndexWindowController = new MySQLEditIndexWindowController(edited, window());
    m_editIndexWindowController->setAllColumns(m_tableDesignerViewController ? m_tableDesignerViewController->columnModels()
                                                                             : QList<std::shared_ptr<MySQLColumnModel>>());
    m_editIndexWindowController->setTablePath(m_tablePath);
    m_editIndexWindowController->windowDidLoad();
    m_editIndexWindowController->beginSheetModalForWindow(window(), [accepted](int code) {
        if (code == QBModalResponseOK)
            accepted();
    });
}

void MySQLTableIndexDesignerViewController::indexTableViewDoubleClicked()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_indexes.size())
        return;
    const Index model = m_indexes.at(row);
    if (!model->modifiedIndex())
        model->setModifiedIndex(model->copy());
    if (mySQLIsPrimaryIndexName(model->indexName)) {
        showAlert(tr("Unable to modify PRIMARY index"), tr("The PRIMARY index cannot be modified."));
        return;
    }
    const QPointer<MySQLTableIndexDesignerViewController> self(this);
    openSheet(model->modifiedIndex(), [self, model] {
        if (!self)
            return;
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterIndexAction>(self->m_tablePath, model, self->m_dbc));
        self->m_gridModel->reload();
    });
}

void MySQLTableIndexDesignerViewController::addNewIndex()
{
    auto model = std::make_shared<MySQLIndexModel>();
    model->isNewIndex = true;
    model->setModifiedIndex(model);
    const QPointer<MySQLTableIndexDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        self->m_indexes.append(model);
        self->m_gridModel->reload();
        self->selectRow(int(self->m_indexes.size()) - 1);
        self->m_indexTableView->setFocus();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterIndexAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableIndexDesignerViewController::handleDeleteIndex()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const Index model = m_indexes.at(row);
    if (mySQLIsPrimaryIndexName(model->indexName)) {
        showAlert(tr("Unable to remove PRIMARY index"),
                  tr("To remove the PRIMARY index, instead you must disable the primary key column."));
        return;
    }
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MySQLAlterTableDropIndexAction>(m_tablePath, model, m_dbc));
    m_indexes.removeAt(row);
    m_gridModel->reload();
    m_indexSegmentedControl->setEnabled(false, 1);
}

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
    const QPointer<QBTextEditorWindowController> held(editor);
    editor->setSaveBlock([self, held, model] {
        if (!self || !held || !held->hasChanged())
            return;
        model->modifiedIndex()->comment = held->text();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterIndexAction>(self->m_tablePath, model, self->m_dbc));
        self->m_gridModel->reload();
    });
    editor->beginSheetModalForWindow(window(), nullptr);
}

#include "moc_MySQLTableIndexDesignerViewController.cpp"
