#include "Designer/PostgresTableIndexDesignerViewController.h"

#include "Designer/PostgresDesignerImages.h"
#include "Designer/PostgresEditIndexWindowController.h"
#include "Designer/PostgresTableDesignerDelegate.h"
#include "Designer/PostgresTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableLogic.h>
#include <MorrowPostgresCore/Designer/PostgresDesignerLoaders.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QApplication>

namespace {

const QString kName = QStringLiteral("Name");
const QString kFields = QStringLiteral("Fields");
const QString kType = QStringLiteral("Type");
const QString kUnique = QStringLiteral("Unique");
const QString kComment = QStringLiteral("Comment");

} // namespace

PostgresTableIndexDesignerViewController::PostgresTableIndexDesignerViewController(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
}

PostgresTableIndexDesignerViewController::~PostgresTableIndexDesignerViewController() = default;

void PostgresTableIndexDesignerViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kName, tr("Name"), MorrowDesignerCellKind::Text, 200},
                                               {kFields, tr("Fields"), MorrowDesignerCellKind::Text, 260},
                                               {kType, tr("Type"), MorrowDesignerCellKind::Text, 90},
                                               {kUnique, tr("Unique"), MorrowDesignerCellKind::Check, 60}});
    model->setRowCountFunction([this] { return int(m_indexes.size()); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
    });
    model->setEditableFunction([](int, const QString&) { return false; });
    // Uniqueness shows but is changed in the sheet.
    model->setEnabledFunction([](int, const QString& identifier) { return identifier != kUnique; });
    model->setIconFunction([](int, const QString& identifier) {
        return identifier == kComment ? PostgresDesignerImages::imageNamed(QStringLiteral("TableEditorCommentCell")) : QIcon();
    });
    model->setIconClickFunction([this](int row, const QString& identifier) {
        if (identifier == kComment)
            onEditComment(row, m_indexTableView->gridModel()->columnOf(kComment));
    });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setObjectName(QStringLiteral("indexTableView"));
    installList(m_indexTableView, tr("index"), tr("No indexes"));
}

void PostgresTableIndexDesignerViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void PostgresTableIndexDesignerViewController::initialize()
{
    loadViewIfNeeded();
    m_loading = true;
    m_indexTableView->setEnabled(false);
    updateListState();
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    MorrowDesignerGridModel* model = m_indexTableView->gridModel();
    if (postgres && postgres->commentsEnabled() && model->columnOf(kComment) < 0) {
        model->appendColumn({kComment, tr("Comment"), MorrowDesignerCellKind::IconText, 100});
        m_indexTableView->setColumnWidth(model->columnOf(kComment), 100);
    }
    QPointer<PostgresTableIndexDesignerViewController> self(this);
    QBDispatch::globalQueue()->async([self, tablePath = m_tablePath, dbc = m_dbc] {
        QBError error;
        const auto indexes = PostgresAlterIndexLogic(tablePath, dbc).loadIndexes(&error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, indexes, tablePath] {
            if (!self)
                return;
            self->m_indexes = indexes;
            QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(tablePath.join(u'.')));
            self->m_loading = false;
            self->m_loaded = true;
            self->m_indexTableView->gridModel()->reload();
            self->m_indexTableView->setEnabled(true);
            self->updateListState();
            if (self->m_delegate)
                self->m_delegate->tabFinishedProcessing();
        });
    });
}

QVariant PostgresTableIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_indexes.size())
        return QVariant();
    const auto& base = m_indexes.at(row);
    const auto index = base->modifiedIndex() ? base->modifiedIndex() : base;
    if (identifier.compare(kName, Qt::CaseInsensitive) == 0)
        return index->indexName;
    if (identifier.compare(kFields, Qt::CaseInsensitive) == 0) {
        QStringList fields;
        for (const auto& entry : index->columns)
            fields.append(entry->displayString(m_dbc));
        return fields.join(QStringLiteral(", "));
    }
    if (identifier.compare(kType, Qt::CaseInsensitive) == 0)
        return displayForIndexType(index->indexType);
    if (identifier.compare(kUnique, Qt::CaseInsensitive) == 0)
        return index->isUnique;
    if (identifier.compare(kComment, Qt::CaseInsensitive) == 0)
        return index->comment;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

QString PostgresTableIndexDesignerViewController::displayForIndexType(const QString& method)
{
    return method.isEmpty() ? QStringLiteral("INDEX") : method;
}

bool PostgresTableIndexDesignerViewController::isPrimaryIndex(const PostgresIndexModel& index) const
{
    if (index.indexName.compare(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) == 0)
        return true;
    if (!m_tableDesignerViewController)
        return false;
    for (const auto& column : m_tableDesignerViewController->postgresColumns())
        if (!column->primaryKeyConstraintName().isEmpty() && column->primaryKeyConstraintName() == index.indexName)
            return true;
    return false;
}

void PostgresTableIndexDesignerViewController::showAlert(const QString& message, const QString& information)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(window(), alert, [](int) {});
}

void PostgresTableIndexDesignerViewController::openSheet(const std::shared_ptr<PostgresIndexModel>& edited,
                                                         std::function<void()> accepted)
{
    auto* sheet = new PostgresEditIndexWindowController(edited);
    if (m_tableDesignerViewController)
        sheet->setAllColumns(m_tableDesignerViewController->postgresColumns());
    sheet->setTablePath(m_tablePath);
    sheet->windowDidLoad();
    m_editIndexWindowController = sheet;
    QPointer<PostgresTableIndexDesignerViewController> self(this);
    sheet->beginSheetModalForWindow(m_indexTableView->window(), [self, sheet, accepted](int code) {
        sheet->deleteLater();
        if (code == QBModalResponseOK && self)
            accepted();
    });
}

void PostgresTableIndexDesignerViewController::addNewIndex()
{
    auto index = std::make_shared<PostgresIndexModel>();
    index->isNewIndex = true;
    index->setModifiedIndex(index);
    QPointer<PostgresTableIndexDesignerViewController> self(this);
    openSheet(index, [self, index] {
        self->m_indexes.append(index);
        self->m_indexTableView->gridModel()->reload();
        self->m_indexTableView->selectRow(int(self->m_indexes.size()) - 1);
        self->m_indexTableView->setFocus();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<PostgresAlterTableAlterIndexAction>(self->m_tablePath, index, self->m_dbc));
    });
}

void PostgresTableIndexDesignerViewController::indexTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    if (isPrimaryIndex(*base)) {
        showAlert(QStringLiteral("Unable to modify PRIMARY index"), QStringLiteral("The PRIMARY index cannot be modified."));
        return;
    }
    if (!base->modifiedIndex())
        base->setModifiedIndex(base->copy());
    QPointer<PostgresTableIndexDesignerViewController> self(this);
    openSheet(base->modifiedIndex(), [self, base] {
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<PostgresAlterTableAlterIndexAction>(self->m_tablePath, base, self->m_dbc));
        self->m_indexTableView->gridModel()->reload();
    });
}

void PostgresTableIndexDesignerViewController::handleDeleteIndex(int row)
{
    if (row < 0 || row >= m_indexes.size())
        return;
    const auto base = m_indexes.at(row);
    if (isPrimaryIndex(*base)) {
        showAlert(QStringLiteral("Unable to remove PRIMARY index"),
                  QStringLiteral("To remove the PRIMARY index, instead you must disable the primary key column."));
        return;
    }
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableDropIndexAction>(m_tablePath, base, m_dbc));
    m_indexes.removeAt(row);
    m_indexTableView->gridModel()->reload();
}

void PostgresTableIndexDesignerViewController::onEditComment(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_indexes.size()) {
        QApplication::beep();
        return;
    }
    const auto base = m_indexes.at(row);
    if (!base->modifiedIndex())
        base->setModifiedIndex(base->copy());
    const auto copy = base->modifiedIndex();
    QPointer<PostgresTableIndexDesignerViewController> self(this);
    displayCommentFromTableView(m_indexTableView, row, column, copy->comment, [self, base, copy](const QString& comment) {
        if (!self)
            return;
        copy->comment = comment;
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<PostgresAlterTableAlterIndexAction>(self->m_tablePath, base, self->m_dbc));
        self->m_indexTableView->viewport()->update();
    });
}

#include "moc_PostgresTableIndexDesignerViewController.cpp"
