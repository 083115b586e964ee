#include "Designer/SnowflakeEditIndexWindowController.h"

#include <MorrowSnowflakeCore/Designer/SnowflakeDesignerModels.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSnowflakeIndexSheetColumn = QStringLiteral("Column");

} // namespace

SnowflakeEditIndexWindowController::SnowflakeEditIndexWindowController(std::shared_ptr<SnowflakeIndexModel> index, QWidget* parent)
    : QBWindowController(parent)
    , m_editIndexEntry(std::move(index))
{
    for (const auto& entry : m_editIndexEntry->columns)
        m_columnEntries.append(std::make_shared<SnowflakeIndexColumnEntry>(*entry));
    setWindowTitle(tr("Edit Index"));
    m_indexNameTextField = new QLineEdit(this);
    m_uniqueButton = new QCheckBox(tr("Unique"), this);
    connect(m_uniqueButton, &QCheckBox::clicked, this, [this] { onToggleUnique(); });
    auto* model = new MorrowDesignerGridModel({{kSnowflakeIndexSheetColumn, tr("Column"), MorrowDesignerCellKind::PopUp, 300}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        if (role == Qt::ForegroundRole && row >= m_columnEntries.size())
            return palette().color(QPalette::PlaceholderText);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return objectValue(row, identifier);
    });
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int row, const QString&) { return entriesForColumnRow(row); });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_indexTableView->horizontalHeader()->setStretchLastSection(true);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_indexNameTextField);
    form->addRow(QString(), m_uniqueButton);
    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Columns:"), this));
    layout->addWidget(m_indexTableView, 1);
    layout->addLayout(buttons);
    resize(460, 360);
}

SnowflakeEditIndexWindowController::~SnowflakeEditIndexWindowController() = default;

void SnowflakeEditIndexWindowController::windowDidLoad()
{
    m_indexNameTextField->setText(m_editIndexEntry->indexName);
    m_uniqueButton->setChecked(m_editIndexEntry->isUnique);
    m_indexTableView->gridModel()->reload();
}

void SnowflakeEditIndexWindowController::onToggleUnique()
{
    m_editIndexEntry->isUnique = m_uniqueButton->isChecked();
}

QStringList SnowflakeEditIndexWindowController::sortedColumnNames() const
{
    QStringList names;
    for (const auto& column : m_allColumns)
        names.append((column->modifiedColumn ? column->modifiedColumn : column)->columnName);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

int SnowflakeEditIndexWindowController::numberOfRows() const
{
    return int(std::min<qsizetype>(m_columnEntries.size() + 1, m_allColumns.size()));
}

QStringList SnowflakeEditIndexWindowController::entriesForColumnRow(int row) const
{
    const bool addRow = row >= m_columnEntries.size();
    const QString own = addRow ? QString() : m_columnEntries.at(row)->name;
    QStringList titles{addRow ? QStringLiteral("Add column to index") : QStringLiteral("Remove column from index")};
    for (const QString& name : sortedColumnNames()) {
        const bool used = std::any_of(m_columnEntries.cbegin(), m_columnEntries.cend(), [&](const auto& entry) {
            // An entry's own row keeps offering its name.
            return entry->name == name && (addRow || entry->name.compare(own, Qt::CaseInsensitive) != 0);
        });
        if (!used)
            titles.append(name);
    }
    return titles;
}

QVariant SnowflakeEditIndexWindowController::objectValue(int row, const QString& identifier) const
{
    if (identifier != kSnowflakeIndexSheetColumn)
        return QString();
    return row >= m_columnEntries.size() ? QStringLiteral("Add column to index") : m_columnEntries.at(row)->name;
}

void SnowflakeEditIndexWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to set %1 to be %2. Thread: %3")
              .arg(identifier, value.toString(),
                   QThread::currentThread() == thread() ? QStringLiteral("MAIN") : QStringLiteral("Background")));
    if (identifier.compare(kSnowflakeIndexSheetColumn, Qt::CaseInsensitive) != 0)
        return;
    const bool addRow = row >= m_columnEntries.size();
    const int chosen = value.toInt();
    const QStringList titles = entriesForColumnRow(row);
    if (!addRow) {
        if (chosen == 0)
            m_columnEntries.removeAt(row);
        else if (chosen < titles.size())
            m_columnEntries.at(row)->name = titles.at(chosen);
    } else if (chosen > 0 && chosen < titles.size()) {
        auto entry = std::make_shared<SnowflakeIndexColumnEntry>();
        entry->name = titles.at(chosen);
        m_columnEntries.append(entry);
    }
    m_indexTableView->gridModel()->reload();
}

std::shared_ptr<SnowflakeColumnModel> SnowflakeEditIndexWindowController::tableColumnFromIndexColumn(const SnowflakeIndexColumnEntry& entry) const
{
    for (const auto& column : m_allColumns)
        if (column->columnName.compare(entry.name, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

void SnowflakeEditIndexWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void SnowflakeEditIndexWindowController::onAccept()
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
    m_editIndexEntry->columns = m_columnEntries;
    m_editIndexEntry->isUnique = m_uniqueButton->isChecked();
    endSheetWithReturnCode(QBModalResponseOK);
}

void SnowflakeEditIndexWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_SnowflakeEditIndexWindowController.cpp"
