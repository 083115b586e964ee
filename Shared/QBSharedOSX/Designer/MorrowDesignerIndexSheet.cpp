/*
 * Runs the index sheet as a grid whose model stores no rows: its callbacks ask this class, which
 * asks the connector's virtual methods. The constructor wires the callbacks, and windowDidLoad
 * later fills the controls and reloads the grid. A chosen cell comes back through setObjectValue
 * as a position in the list from entriesForColumnRow, changes the connector's entries and reloads
 * the grid. OK passes the checks in onAccept, then storeIndex, before the sheet ends.
 */
#include "Designer/MorrowDesignerIndexSheet.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kIndexSheetColumnIdentifier = QStringLiteral("Column");
const QString kIndexSheetSizeIdentifier = QStringLiteral("Size");

} // namespace

MorrowDesignerIndexSheet::MorrowDesignerIndexSheet(const Options& options, QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(tr("Edit Index"));
    m_indexNameTextField = new QLineEdit(this);
    m_uniqueButton = new QCheckBox(tr("Unique"), this);
    // Kept in the order of flagTitles, since flagButton finds a box by that position. Their clicks
    // are not connected here.
    for (const QString& title : options.flagTitles)
        m_flagButtons.append(new QCheckBox(title, this));
    // clicked comes from the user alone, unlike toggled, so the setChecked in windowDidLoad does
    // not write back into the index.
    connect(m_uniqueButton, &QCheckBox::clicked, this, [this] { onToggleUnique(); });
    if (!options.choiceItems.isEmpty()) {
        m_choicePopupButton = new QComboBox(this);
        m_choicePopupButton->addItems(options.choiceItems);
    }
    QList<MorrowDesignerGridColumn> columns;
    if (options.sizeColumn)
        columns = {{kIndexSheetColumnIdentifier, tr("Column"), MorrowDesignerCellKind::PopUp, 260},
                   {kIndexSheetSizeIdentifier, tr("Size"), MorrowDesignerCellKind::Text, 80}};
    else
        columns = {{kIndexSheetColumnIdentifier, tr("Column"), MorrowDesignerCellKind::PopUp, 300}};
    auto* model = new MorrowDesignerGridModel(columns);
    // While this constructor runs, the virtual calls reach this class's own defaults: no entries
    // and no columns, so numberOfRows gives min(0 + 1, 0) = 0 rows.
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        // Greys the text of the adding row, which is a prompt and not an entry.
        if (role == Qt::ForegroundRole && identifier == kIndexSheetColumnIdentifier && row >= entryCount())
            return palette().color(QPalette::PlaceholderText);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return objectValue(row, identifier);
    });
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([this](int row, const QString& identifier) { return shouldEditCell(row, identifier); });
    model->setItemsFunction([this](int row, const QString&) { return entriesForColumnRow(row); });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    // Editing also starts on a single click or when a cell becomes current, not just on a double
    // click.
    m_indexTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_indexNameTextField);
    if (m_choicePopupButton)
        form->addRow(options.choiceLabel, m_choicePopupButton);
    // When Unique has no row it is hidden, not left out: it is still a child of the sheet and
    // would otherwise be drawn outside the layout. It exists in both cases, so the other methods
    // use it without a null check.
    if (options.showsUnique)
        form->addRow(QString(), m_uniqueButton);
    else
        m_uniqueButton->hide();
    for (QCheckBox* flag : std::as_const(m_flagButtons))
        form->addRow(QString(), flag);
    auto* buttons = new QHBoxLayout;
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Columns:"), this));
    layout->addWidget(m_indexTableView, 1);
    m_noteLabel = new QLabel(this);
    // Plain text shows characters such as < in the note as they are, not as markup.
    m_noteLabel->setTextFormat(Qt::PlainText);
    m_noteLabel->setWordWrap(true);
    m_noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noteLabel->hide();
    layout->addWidget(m_noteLabel);
    layout->addLayout(buttons);
    resize(460, options.height);
}

// Left to QWidget's own destructor, the grid would go after this class's part of the object, to
// which its callbacks still point.
MorrowDesignerIndexSheet::~MorrowDesignerIndexSheet()
{
    // The grid goes while this class still answers for the connector's rows.
    delete m_indexTableView;
}

// Needs the finished connector, because the name, the flags and the rows come from its overrides.
void MorrowDesignerIndexSheet::windowDidLoad()
{
    m_indexNameTextField->setText(indexName());
    m_uniqueButton->setChecked(isUnique());
    loadFlags();
    m_indexTableView->gridModel()->reload();
}

// OK still works afterwards, with its checks and storeIndex, so a new name can be stored. Nothing
// here turns the controls on again.
void MorrowDesignerIndexSheet::keepDefinition(const QString& note)
{
    m_uniqueButton->setEnabled(false);
    if (m_choicePopupButton)
        m_choicePopupButton->setEnabled(false);
    for (QCheckBox* flag : std::as_const(m_flagButtons))
        flag->setEnabled(false);
    m_indexTableView->setEnabled(false);
    m_noteLabel->setText(note);
    m_noteLabel->show();
}

// Goes to the index without waiting for OK, and onCancel does not take it back.
void MorrowDesignerIndexSheet::onToggleUnique()
{
    setUnique(m_uniqueButton->isChecked());
}

// The order has to come out the same for the same columns, because setObjectValue builds the list
// again to turn a position into a name.
QStringList MorrowDesignerIndexSheet::sortedColumnNames() const
{
    QStringList names = columnNames();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// With 4 columns and 2 entries there are 3 rows, the last one for adding. With 4 entries there are
// 4 rows and no adding row.
int MorrowDesignerIndexSheet::numberOfRows() const
{
    return int(std::min<qsizetype>(entryCount() + 1, columnNames().size()));
}

// With columns Name, id, email and entries id, email, row 0 offers the remove title, id and Name,
// as email is taken by the other row. The adding row 2 offers the add title and Name.
QStringList MorrowDesignerIndexSheet::entriesForColumnRow(int row) const
{
    const int entries = entryCount();
    const bool addRow = row >= entries;
    const QString own = addRow ? QString() : entryName(row);
    QStringList titles{addRow ? QStringLiteral("Add column to index") : QStringLiteral("Remove column from index")};
    for (const QString& name : sortedColumnNames()) {
        bool used = false;
        for (int i = 0; i < entries && !used; ++i) {
            const QString entry = entryName(i);
            // An entry's own row keeps offering its name.
            used = entry == name && (addRow || entry.compare(own, Qt::CaseInsensitive) != 0);
        }
        if (!used)
            titles.append(name);
    }
    return titles;
}

QVariant MorrowDesignerIndexSheet::objectValue(int row, const QString& identifier) const
{
    if (identifier == kIndexSheetSizeIdentifier && row < entryCount())
        return entrySize(row);
    // The adding row's size cell ends here too and stays empty.
    if (identifier != kIndexSheetColumnIdentifier)
        return QString();
    return row >= entryCount() ? QStringLiteral("Add column to index") : entryName(row);
}

void MorrowDesignerIndexSheet::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to set %1 to be %2. Thread: %3")
              .arg(identifier, value.toString(),
                   QThread::currentThread() == thread() ? QStringLiteral("MAIN") : QStringLiteral("Background")));
    const bool addRow = row >= entryCount();
    if (identifier == kIndexSheetSizeIdentifier) {
        if (!addRow) {
            setEntrySize(row, value.toString());
            m_indexTableView->gridModel()->reload();
        }
        return;
    }
    if (identifier.compare(kIndexSheetColumnIdentifier, Qt::CaseInsensitive) != 0)
        return;
    // The value must be a position, not a name: text that is no number converts to 0, which
    // removes an entry. In a list of remove title, id and Name, 2 means Name.
    const int chosen = value.toInt();
    // Built before the entries change, so that positions still mean what the pop-up showed.
    const QStringList titles = entriesForColumnRow(row);
    if (!addRow) {
        if (chosen == 0)
            removeEntry(row);
        else if (chosen < titles.size())
            setEntryName(row, titles.at(chosen));
    } else if (chosen > 0 && chosen < titles.size()) {
        appendEntry(titles.at(chosen));
    }
    // One change can add or drop the adding row and alters which names the other rows may offer.
    m_indexTableView->gridModel()->reload();
}

bool MorrowDesignerIndexSheet::shouldEditCell(int row, const QString& identifier) const
{
    if (identifier == kIndexSheetSizeIdentifier)
        return row < entryCount() && canSizeEntry(row);
    return true;
}

void MorrowDesignerIndexSheet::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

// A failed check returns before anything is stored and leaves the sheet open.
void MorrowDesignerIndexSheet::onAccept()
{
    if (m_indexNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("Index name is required."), QStringLiteral("You must specify an index name."));
        return;
    }
    if (entryCount() == 0) {
        showAlert(QStringLiteral("You must specify at least one column."), QStringLiteral("Please add a column, or cancel the index."));
        return;
    }
    // Stored before the sheet ends, so the index is written by the time the OK code is given out.
    storeIndex(m_indexNameTextField->text());
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowDesignerIndexSheet::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowDesignerIndexSheet.cpp"
