/*
 * Builds the list of tables with check boxes and the options that the MySQL and CSV exports show
 * beside it, and keeps the ticks in a list of its own, one bool per name at the same index. Names
 * and states may be set before the view exists; they are only stored then, and loadView shows them
 * once the list widget is built. After that the stored states reach the items through
 * reloadTableView, and a click of the user comes back through itemChanged. Subclasses put their
 * own controls below the list through addOptions.
 */
#include "Conversion/SQLiteExportTablesPanel.h"

#include <QBSharedOSX/Controls/MaxLengthFieldFormatter.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SQLiteExportTablesPanel::SQLiteExportTablesPanel(QWidget* parent) : QBViewController(parent) {}

SQLiteExportTablesPanel::~SQLiteExportTablesPanel() = default;

// States already held stay with their position, not with their name, and added names start
// unticked: from {true, true}, three names give {true, true, false}.
void SQLiteExportTablesPanel::setTableNames(const QStringList& names)
{
    m_tableNames = names;
    // A list that does not match the names would tick the wrong tables.
    m_exportCheckItems.resize(names.size(), false);
    reloadTableView();
}

// Call it after setTableNames. With no names yet the states are cut to length zero, and the names
// set later all start unticked.
void SQLiteExportTablesPanel::setExportCheckItems(const QList<bool>& items)
{
    m_exportCheckItems = items;
    // Short input is padded with false and long input is cut: for three names, {true} becomes
    // {true, false, false}.
    m_exportCheckItems.resize(m_tableNames.size(), false);
    reloadTableView();
}

QListWidget* SQLiteExportTablesPanel::exportTableView()
{
    loadViewIfNeeded();
    return m_exportTableView;
}

// Before the view is built only the stored states change, because reloadTableView then returns at
// once.
void SQLiteExportTablesPanel::setAllChecked(bool checked)
{
    for (qsizetype i = 0; i < m_exportCheckItems.size(); ++i)
        m_exportCheckItems[i] = checked;
    reloadTableView();
}

void SQLiteExportTablesPanel::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    auto* header = new QHBoxLayout();
    header->addWidget(new QLabel(QStringLiteral("Tables to export:"), this));
    header->addStretch();
    auto* all = new QPushButton(QStringLiteral("Select All"), this);
    auto* none = new QPushButton(QStringLiteral("Select None"), this);
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    header->addWidget(all);
    header->addWidget(none);
    layout->addLayout(header);

    m_exportTableView = new QListWidget(this);
    m_exportTableView->setObjectName(QStringLiteral("exportTableView"));
    // A panel's own list of files keeps most of the room.
    m_exportTableView->setMinimumHeight(120);
    m_exportTableView->setMaximumHeight(220);
    // Vertically the size hint is the upper limit, so the panel does not stretch into spare
    // height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_exportTableView->setUniformItemSizes(true);
    connect(m_exportTableView, &QListWidget::itemChanged, this, &SQLiteExportTablesPanel::itemChanged);
    layout->addWidget(m_exportTableView, 1);
    // The hook is called here and not in the constructor, where a virtual call would reach the
    // empty base version instead of the subclass's override.
    addOptions(layout);
    reloadTableView();
}

void SQLiteExportTablesPanel::addOptions(QVBoxLayout*) {}

void SQLiteExportTablesPanel::reloadTableView()
{
    if (!m_exportTableView)
        return;
    // setFlags on an item already in the list emits itemChanged while the item still has no check
    // state. Without this guard itemChanged would store false for the row before the setCheckState
    // line reads it, and the ticks would be lost.
    m_reloading = true;
    m_exportTableView->clear();
    for (qsizetype i = 0; i < m_tableNames.size(); ++i) {
        auto* item = new QListWidgetItem(m_tableNames.at(i), m_exportTableView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_exportCheckItems.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_reloading = false;
}

void SQLiteExportTablesPanel::itemChanged(QListWidgetItem* item)
{
    if (m_reloading || !item)
        return;
    // The row is the index into the stored states, as reloadTableView adds the items in the order
    // of the names; it is -1 for an item the list does not hold.
    const int row = m_exportTableView->row(item);
    if (row >= 0 && row < m_exportCheckItems.size())
        m_exportCheckItems[row] = item->checkState() == Qt::Checked;
}

// ---- MySQL ----

SQLiteExportMySQLPanel::SQLiteExportMySQLPanel(QWidget* parent) : SQLiteExportTablesPanel(parent) {}

// The box is created in addOptions, which runs while the view loads, so loading comes first;
// otherwise the pointer would still be null. The other option accessors work the same way.
QCheckBox* SQLiteExportMySQLPanel::includeDropStatement()
{
    loadViewIfNeeded();
    return m_includeDropStatement;
}

QCheckBox* SQLiteExportMySQLPanel::includeCreateStatement()
{
    loadViewIfNeeded();
    return m_includeCreateStatement;
}

QCheckBox* SQLiteExportMySQLPanel::includeInsertStatement()
{
    loadViewIfNeeded();
    return m_includeInsertStatement;
}

void SQLiteExportMySQLPanel::addOptions(QVBoxLayout* layout)
{
    m_includeDropStatement = new QCheckBox(QStringLiteral("Include DROP TABLE statements"), this);
    m_includeCreateStatement = new QCheckBox(QStringLiteral("Include CREATE TABLE statements"), this);
    m_includeInsertStatement = new QCheckBox(QStringLiteral("Include INSERT statements (table data)"), this);
    m_includeDropStatement->setChecked(true);
    m_includeCreateStatement->setChecked(true);
    m_includeInsertStatement->setChecked(true);
    auto* row = new QHBoxLayout();
    row->addWidget(m_includeDropStatement);
    row->addWidget(m_includeCreateStatement);
    row->addWidget(m_includeInsertStatement);
    row->addStretch();
    layout->addLayout(row);
}

// ---- CSV ----

SQLiteExportCSVPanel::SQLiteExportCSVPanel(QWidget* parent) : SQLiteExportTablesPanel(parent) {}

QCheckBox* SQLiteExportCSVPanel::exportCSVHeaders()
{
    loadViewIfNeeded();
    return m_exportCSVHeaders;
}

QComboBox* SQLiteExportCSVPanel::csvSeperatorComboBox()
{
    loadViewIfNeeded();
    return m_csvSeperatorComboBox;
}

QCheckBox* SQLiteExportCSVPanel::exportNullsAsEmpotyStringButtonCell()
{
    loadViewIfNeeded();
    return m_exportNullsAsEmpotyStringButtonCell;
}

// Also answers before the panel was shown, by building the view; the result is then false, as the
// box starts unticked.
bool SQLiteExportCSVPanel::exportNullAsEmptyString()
{
    return exportNullsAsEmpotyStringButtonCell()->isChecked();
}

void SQLiteExportCSVPanel::addOptions(QVBoxLayout* layout)
{
    m_exportCSVHeaders = new QCheckBox(QStringLiteral("Column names in the first row"), this);
    m_exportCSVHeaders->setChecked(true);
    m_csvSeperatorComboBox = new QComboBox(this);
    // lineEdit() is null until the box is editable, so this has to come before the validator is
    // set.
    m_csvSeperatorComboBox->setEditable(true);
    // The box's text is the word itself, such as "Tab", so whoever reads it has to turn it into
    // the character.
    m_csvSeperatorComboBox->addItems({QStringLiteral(","), QStringLiteral("Tab"), QStringLiteral("Semicolon"),
                                      QStringLiteral("Pipe")});
    m_csvSeperatorComboBox->setCurrentIndex(0);
    // The listed words are picked, never typed: typing takes one character.
    auto* formatter = new MaxLengthFieldFormatter(m_csvSeperatorComboBox);
    formatter->setMaximumLength(1);
    m_csvSeperatorComboBox->lineEdit()->setValidator(formatter);
    m_csvSeperatorComboBox->setMinimumContentsLength(10);
    m_exportNullsAsEmpotyStringButtonCell = new QCheckBox(QStringLiteral("Write NULL as an empty field"), this);

    auto* row = new QHBoxLayout();
    row->addWidget(m_exportCSVHeaders);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Separator:"), this));
    row->addWidget(m_csvSeperatorComboBox);
    row->addSpacing(12);
    row->addWidget(m_exportNullsAsEmpotyStringButtonCell);
    row->addStretch();
    layout->addLayout(row);
}
