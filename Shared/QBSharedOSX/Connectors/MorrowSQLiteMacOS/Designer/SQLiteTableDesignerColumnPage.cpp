/*
 * Lays out the column grid and translates between its cells and the designer sheet. loadView
 * describes the columns, builds the model and hooks drops to the sheet's moveRow. After that the
 * grid asks this page for values and passes edits to it, and the page forwards both to m_designer
 * under the column's identifier. The page keeps no column data of its own, so a reload of the
 * model is enough to show a change.
 */
#include "SQLiteTableDesignerColumnPage.h"

#include <MorrowSQLiteMacOS/Designer/SQLiteDesignerColumnTypes.h>
#include <MorrowSQLiteMacOS/Designer/SQLiteTableDesignerWindowController.h>

#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QHeaderView>
#include <QToolButton>

SQLiteTableDesignerColumnPage::SQLiteTableDesignerColumnPage(SQLiteTableDesignerWindowController* designer, QWidget* options)
    : MorrowDesignerColumnPage(designer)
    , m_designer(designer)
    , m_options(options)
{
}

SQLiteTableDesignerColumnPage::~SQLiteTableDesignerColumnPage() = default;

MorrowDesignerGridModel* SQLiteTableDesignerColumnPage::columnModel() const
{
    // Null until loadView has installed the table view, so the sheet loads the view before it asks
    // for the model.
    return m_columnTableView ? m_columnTableView->gridModel() : nullptr;
}

void SQLiteTableDesignerColumnPage::loadView()
{
    const QFontMetrics metrics(m_designer->font());
    const int em = metrics.horizontalAdvance(QLatin1Char('M'));
    // A narrow column is as wide as its title in the sheet's font plus some room, so the width
    // follows the font.
    auto fit = [&metrics](const QString& title, int room) { return metrics.horizontalAdvance(title) + room; };
    // The identifiers are the keys that the sheet's objectValue, setObjectValue and isCellEnabled
    // compare against. A changed identifier has to be changed there too, or its cells stay empty
    // and its edits are dropped.
    const QList<MorrowDesignerGridColumn> columns{
        {QStringLiteral("Primary"), tr("PK"), MorrowDesignerCellKind::Check, fit(QStringLiteral("PK"), 28), true},
        {QStringLiteral("AutoIncrement"), tr("AI"), MorrowDesignerCellKind::Check, fit(QStringLiteral("AI"), 28), true},
        {QStringLiteral("Field"), tr("Field"), MorrowDesignerCellKind::Text, em * 16},
        {QStringLiteral("DataType"), tr("Data Type"), MorrowDesignerCellKind::ComboBox, em * 10},
        {QStringLiteral("DataTypeLength"), tr("Length"), MorrowDesignerCellKind::Text, fit(QStringLiteral("Length"), 24)},
        {QStringLiteral("AllowNull"), tr("Allow Null"), MorrowDesignerCellKind::Check, fit(QStringLiteral("Allow Null"), 24),
         true},
        {QStringLiteral("Default"), tr("Default"), MorrowDesignerCellKind::Text},
        {QStringLiteral("Unique"), tr("Unique"), MorrowDesignerCellKind::Check, fit(QStringLiteral("Unique"), 24), true},
    };
    auto* model = makeColumnGridModel(columns);
    SQLiteTableDesignerWindowController* designer = m_designer;
    model->setDropFunction([designer](int from, int to) { designer->moveRow(from, to); });

    const QStringList tips{tr("Add Column"), tr("Remove Column"), tr("Move Up"), tr("Move Down")};
    // The order of the four symbols fixes the segment numbers: 0 adds, 1 removes, 2 moves up and 3
    // moves down. The sheet's onColumnSegment and toggleUIButtons rely on these numbers.
    installColumnGridAboveButtons(model, {QStringLiteral("+"), QStringLiteral("\u2212"), QStringLiteral("\u25B2"), QStringLiteral("\u25BC")},
                                  tips, m_options);
    // The buttons show bare symbols, so a screen reader needs the words.
    for (int segment = 0; segment < tips.size(); ++segment)
        m_columnSegmentedControl->segmentButton(segment)->setAccessibleName(tips.at(segment));

    m_columnTableView->enableRowDragging();
    // The sheet keeps the plain table look it has always had: grid lines,
    // the style's row height, centred titles.
    m_columnTableView->setShowGrid(true);
    m_columnTableView->setWordWrap(true);
    m_columnTableView->verticalHeader()->resetDefaultSectionSize();
    QHeaderView* header = m_columnTableView->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(true);
    // The default's text is the longest a cell shows: it takes the room left.
    header->setStretchLastSection(false);
    // Looked up by identifier, so the stretch stays on this column when the order of the list
    // above changes.
    header->setSectionResizeMode(model->columnOf(QStringLiteral("Default")), QHeaderView::Stretch);
}

int SQLiteTableDesignerColumnPage::numberOfColumnRows() const
{
    // The sheet builds its grid before a table is loaded, and until then there are no rows.
    return m_designer->table() ? int(m_designer->table()->columns().size()) : 0;
}

void SQLiteTableDesignerColumnPage::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    m_designer->setObjectValue(value, row, identifier);
    // One edit can change other cells: clearing Primary also clears AutoIncrement. The reload also
    // puts back the old value after an edit the sheet refused.
    columnModel()->reload();
}

bool SQLiteTableDesignerColumnPage::shouldEditCell(int row, const QString& identifier) const
{
    return m_designer->shouldEditCell(row, identifier);
}

bool SQLiteTableDesignerColumnPage::isCellEnabled(int row, const QString& identifier) const
{
    return m_designer->isCellEnabled(row, identifier);
}

QStringList SQLiteTableDesignerColumnPage::cellChoices(int, const QString&) const
{
    return SQLiteDesignerColumnTypes::suggestedColumnTypes();
}

QVariant SQLiteTableDesignerColumnPage::objectValue(int row, const QString& identifier, int role) const
{
    const QVariant value = m_designer->objectValue(row, identifier);
    // The value goes out under the display role alone, so no text editor, colour or font is
    // offered for a check box.
    if (columnModel()->kindAt(columnModel()->columnOf(identifier)) == MorrowDesignerCellKind::Check)
        return role == Qt::DisplayRole ? value : QVariant();
    // The sheet gives QBNull for a column that allows nulls and has no default.
    const bool nullMarker = identifier == QLatin1String("Default") && isQBNull(value);
    const QBStyledText& marker = QBTableResources::nullAttributedString();
    switch (role) {
    case Qt::DisplayRole:
        return nullMarker ? QVariant(marker.string()) : value;
    case Qt::EditRole:
        // The editor opens empty instead of with the marker's text. Leaving it unchanged then
        // sends an empty text, which the sheet stores as no default, and not the marker's words as
        // a string.
        return nullMarker ? QVariant(QString()) : value;
    case Qt::ForegroundRole:
        if (nullMarker && marker.length() > 0)
            return marker.attributesAtIndex(0).foreground();
        return QVariant();
    case Qt::FontRole:
        // A marker style without the italic property leaves the cell in the view's own font.
        if (nullMarker && marker.length() > 0 && marker.attributesAtIndex(0).hasProperty(QTextFormat::FontItalic))
            return marker.attributesAtIndex(0).font();
        return QVariant();
    default:
        return QVariant();
    }
}

#include "moc_SQLiteTableDesignerColumnPage.cpp"
