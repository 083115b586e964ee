#include "Designer/MSSQLEditIndexWindowController.h"

#include <MorrowMSSQLCore/Designer/MSSQLDesignerModels.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kMSSQLIndexSheetColumn = QStringLiteral("Column");

} // namespace

MSSQLEditIndexWindowController::MSSQLEditIndexWindowController(std::shared_ptr<MSSQLIndexModel> index, QWidget* parent)
    : QBWindowController(parent)
    , m_editIndexEntry(std::move(index))
{
    for (const auto& entry : m_editIndexEntry->columns)
        m_columnEntries.append(entry->copy());
    setWindowTitle(tr("Edit Index"));
    m_indexNameTextField = new QLineEdit(this);
    m_uniqueButton = new QCheckBox(tr("Unique"), this);
    m_nonClusteredButton = new QCheckBox(tr("Non-clustered"), this);
    connect(m_uniqueButton, &QCheckBox::clicked, this, [this] { onToggleUnique(); });
    connect(m_nonClusteredButton, &QCheckBox::clicked, this, [this] { onToggleNonClustered(); });
    auto* model = new MorrowDesignerGridModel({{kMSSQLIndexSheetColumn, tr("Column"), MorrowDesignerCellKind::PopUp, 300}});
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

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_indexNameTextField);
    form->addRow(QString(), m_uniqueButton);
    form->addRow(QString(), m_nonClusteredButton);
    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Columns:"), this));
    layout->addWidget(m_indexTableView, 1);
    layout->addLayout(buttons);
    resize(460, 380);
}

MSSQLEditIndexWindowController::~MSSQLEditIndexWindowController() = default;

void MSSQLEditIndexWindowController::windowDidLoad()
{
    m_indexNameTextField->setText(m_editIndexEntry->indexName);
    m_uniqueButton->setChecked(m_editIndexEntry->isUnique);
    m_nonClusteredButton->setChecked(m_editIndexEntry->isNonClustered);
    m_indexTableView->gridModel()->reload();
}

void MSSQLEditIndexWindowController::onToggleUnique()
{
    m_editIndexEntry->isUnique = m_uniqueButton->isChecked();
}

void MSSQLEditIndexWindowController::onToggleNonClustered()
{
    m_editIndexEntry->isNonClustered = m_nonClusteredButton->isChecked();
}

QStringList MSSQLEditIndexWindowController::sortedColumnNames() const
{
    QStringList names;
    for (const auto& column : m_allColumns) {
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        names.append(shown->columnName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

int MSSQLEditIndexWindowController::numberOfRows() const
{
    return int(std::min<qsizetype>(m_columnEntries.size() + 1, m_allColumns.size()));
}

QStringList MSSQLEditIndexWindowController::entriesForColumnRow(int row) const
{
    const bool addRow = row >= m_columnEntries.size();
    const QString own = addRow ? QString() : m_columnEntries.at(row)->name;
    QStringList titles{addRow ? QStringLiteral("Add column to index") : QStringLiteral("Remove column from index")};
    for (const QString& name : sortedColumnNames()) {
        const bool used = std::any_of(m_columnEntries.cbegin(), m_columnEntries.cend(), [&](const auto& entry) {
            if (addRow)
                return entry->name == name;
            // An entry's own row keeps offering its name.
            return entry->name == name && entry->name.compare(own, Qt::CaseInsensitive) != 0;
        });
        if (!used)
            titles.append(name);
    }
    return titles;
}

QVariant MSSQLEditIndexWindowController::objectValue(int row, const QString& identifier) const
{
    if (identifier != kMSSQLIndexSheetColumn)
        return QString();
    return row >= m_columnEntries.size() ? QStringLiteral("Add column to index") : m_columnEntries.at(row)->name;
}

void MSSQLEditIndexWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to set %1 to be %2. Thread: %3")
              .arg(identifier, value.toString(),
                   QThread::currentThread() == thread() ? QStringLiteral("MAIN") : QStringLiteral("Background")));
    if (identifier.compare(kMSSQLIndexSheetColumn, Qt::CaseInsensitive) != 0)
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
        auto entry = std::make_shared<MSSQLIndexColumnEntry>();
        entry->name = titles.at(chosen);
        m_columnEntries.append(entry);
    }
    m_indexTableView->gridModel()->reload();
}

std::shared_ptr<MSSQLColumnModel> MSSQLEditIndexWindowController::tableColumnFromIndexColumn(const MSSQLIndexColumnEntry& entry) const
{
    for (const auto& column : m_allColumns)
        if (column->columnName().compare(entry.name, Qt::CaseInsensitive) == 0)
            return column;
    return nullptr;
}

void MSSQLEditIndexWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void MSSQLEditIndexWindowController::onAccept()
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
    m_editIndexEntry->isNonClustered = m_nonClusteredButton->isChecked();
    endSheetWithReturnCode(QBModalResponseOK);
}

void MSSQLEditIndexWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MSSQLEditIndexWindowController.cpp"
