#include "Designer/PostgresEditIndexWindowController.h"

#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kIndexSheetColumn = QStringLiteral("Column");
const QString kIndexSheetSize = QStringLiteral("Size");

} // namespace

PostgresEditIndexWindowController::PostgresEditIndexWindowController(std::shared_ptr<PostgresIndexModel> index, QWidget* parent)
    : QBWindowController(parent)
    , m_editIndexEntry(std::move(index))
{
    for (const auto& entry : m_editIndexEntry->columns)
        m_columnEntries.append(entry->copy());
    setWindowTitle(tr("Edit Index"));
    m_indexNameTextField = new QLineEdit(this);
    m_indexTypePopupButton = new QComboBox(this);
    m_indexTypePopupButton->addItems(indexMethods());
    m_uniqueButton = new QCheckBox(tr("Unique"), this);
    auto* model = new MorrowDesignerGridModel({{kIndexSheetColumn, tr("Column"), MorrowDesignerCellKind::PopUp, 260},
                                               {kIndexSheetSize, tr("Size"), MorrowDesignerCellKind::Text, 80}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        if (role == Qt::ForegroundRole && identifier == kIndexSheetColumn && row >= m_columnEntries.size())
            return palette().color(QPalette::PlaceholderText);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return objectValue(row, identifier);
    });
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([this](int row, const QString& identifier) { return shouldEditCell(row, identifier); });
    model->setItemsFunction([this](int row, const QString&) { return entriesForColumnRow(row); });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_indexNameTextField);
    form->addRow(tr("Method:"), m_indexTypePopupButton);
    form->addRow(QString(), m_uniqueButton);
    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    m_cancelButton = findChildren<QPushButton*>().value(0);
    m_acceptButton = findChildren<QPushButton*>().value(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Columns:"), this));
    layout->addWidget(m_indexTableView, 1);
    layout->addLayout(buttons);
    resize(460, 380);
}

PostgresEditIndexWindowController::~PostgresEditIndexWindowController() = default;

const QStringList& PostgresEditIndexWindowController::indexMethods()
{
    static const QStringList methods{QStringLiteral("btree"), QStringLiteral("hash"), QStringLiteral("gist"),
                                     QStringLiteral("spgist"), QStringLiteral("gin"), QStringLiteral("brin")};
    return methods;
}

void PostgresEditIndexWindowController::windowDidLoad()
{
    m_indexNameTextField->setText(m_editIndexEntry->indexName);
    m_uniqueButton->setChecked(m_editIndexEntry->isUnique);
    const int method = m_indexTypePopupButton->findText(m_editIndexEntry->indexType, Qt::MatchFixedString);
    m_indexTypePopupButton->setCurrentIndex(std::max(0, method));
    m_indexTableView->gridModel()->reload();
}

QStringList PostgresEditIndexWindowController::sortedColumnNames() const
{
    QStringList names;
    for (const auto& column : m_allColumns) {
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        names.append(shown->columnName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

int PostgresEditIndexWindowController::numberOfRows() const
{
    return int(std::min<qsizetype>(m_columnEntries.size() + 1, m_allColumns.size()));
}

QStringList PostgresEditIndexWindowController::entriesForColumnRow(int row) const
{
    const bool addRow = row >= m_columnEntries.size();
    const QString own = addRow ? QString() : m_columnEntries.at(row)->name;
    QStringList titles{addRow ? QStringLiteral("Add column to index") : QStringLiteral("Remove column from index")};
    for (const QString& name : sortedColumnNames()) {
        const bool usedElsewhere = std::any_of(m_columnEntries.cbegin(), m_columnEntries.cend(), [&](const auto& entry) {
            return entry->name.compare(name, Qt::CaseInsensitive) == 0 && entry->name.compare(own, Qt::CaseInsensitive) != 0;
        });
        const bool usedHere = !addRow && own.compare(name, Qt::CaseInsensitive) == 0;
        if (!usedElsewhere && (!addRow || !usedHere))
            titles.append(name);
    }
    return titles;
}

QVariant PostgresEditIndexWindowController::objectValue(int row, const QString& identifier) const
{
    const bool addRow = row >= m_columnEntries.size();
    if (identifier == kIndexSheetColumn)
        return addRow ? QStringLiteral("Add column to index") : m_columnEntries.at(row)->name;
    if (identifier == kIndexSheetSize && !addRow && m_columnEntries.at(row)->hasSubpart())
        return m_columnEntries.at(row)->subpart;
    return QString();
}

void PostgresEditIndexWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to set %1 to be %2. Thread: %3")
              .arg(identifier, value.toString(),
                   QThread::currentThread() == thread() ? QStringLiteral("MAIN") : QStringLiteral("Background")));
    const bool addRow = row >= m_columnEntries.size();
    if (identifier == kIndexSheetColumn) {
        const int chosen = value.toInt();
        const QStringList titles = entriesForColumnRow(row);
        if (!addRow) {
            if (chosen == 0)
                m_columnEntries.removeAt(row);
            else if (chosen < titles.size())
                m_columnEntries.at(row)->name = titles.at(chosen);
        } else if (chosen > 0 && chosen < titles.size()) {
            auto entry = std::make_shared<PostgresIndexColumnEntry>();
            entry->name = titles.at(chosen);
            m_columnEntries.append(entry);
        }
    } else if (identifier == kIndexSheetSize && !addRow) {
        bool ok = false;
        const qint64 size = value.toString().trimmed().toLongLong(&ok);
        m_columnEntries.at(row)->subpart = ok && size != 0 ? QVariant(size) : QVariant();
    }
    m_indexTableView->gridModel()->reload();
}

bool PostgresEditIndexWindowController::shouldEditCell(int row, const QString& identifier) const
{
    if (identifier == kIndexSheetColumn)
        return true;
    if (row >= m_columnEntries.size())
        return false;
    const auto column = tableColumnFromIndexColumn(*m_columnEntries.at(row));
    if (!column)
        return false;
    static const QStringList sized{QStringLiteral("CHAR"),     QStringLiteral("VARCHAR"),    QStringLiteral("TINYTEXT"),
                                   QStringLiteral("TEXT"),     QStringLiteral("BLOB"),       QStringLiteral("MEDIUMTEXT"),
                                   QStringLiteral("MEDIUMBLOB"), QStringLiteral("LONGTEXT"), QStringLiteral("LONGBLOB")};
    const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
    return sized.contains(shown->columnType(), Qt::CaseInsensitive);
}

std::shared_ptr<PostgresColumnModel> PostgresEditIndexWindowController::tableColumnFromIndexColumn(
    const PostgresIndexColumnEntry& entry) const
{
    for (const auto& column : m_allColumns) {
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        if (shown->columnName().compare(entry.name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

void PostgresEditIndexWindowController::disableUI()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_cancelButton, m_acceptButton, m_indexNameTextField,
                                                           m_indexTableView, m_indexTypePopupButton})
        control->setEnabled(false);
}

void PostgresEditIndexWindowController::enableUI()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_cancelButton, m_acceptButton, m_indexNameTextField,
                                                           m_indexTableView, m_indexTypePopupButton})
        control->setEnabled(true);
}

void PostgresEditIndexWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void PostgresEditIndexWindowController::onAccept()
{
    if (m_indexNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("Index name is required."), QStringLiteral("You must specify an index name."));
        return;
    }
    if (m_columnEntries.isEmpty()) {
        showAlert(QStringLiteral("You must specify at least one column."), QStringLiteral("Please add a column, or cancel the index."));
        return;
    }
    m_editIndexEntry->indexName = m_indexNameTextField->text();
    m_editIndexEntry->indexType = m_indexTypePopupButton->currentText();
    m_editIndexEntry->columns = m_columnEntries;
    m_editIndexEntry->isUnique = m_uniqueButton->isChecked();
    endSheetWithReturnCode(QBModalResponseOK);
}

void PostgresEditIndexWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresEditIndexWindowController.cpp"
