/*
 * Builds and runs the controls of one filter rule and keeps its column, operator, value and active
 * flag in step with them. User input flows from a control's signal into the member texts and then
 * to the delegate as filterRowChanged. The other way, handleWasRestored rebuilds the controls from
 * the texts and replays columnChosen and operatorChosen with reporting switched off. Column names
 * are fetched from the delegate late, so a row can be built before it has one.
 */
#include "MorrowFilterRow.h"

#include "Grid/QBFilterTableViewLogic.h"

#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A combo box that says when its list is about to open.
class PopUpButton : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> willPopUp;
    void showPopup() override
    {
        // Runs before the base class opens the list, so names added by the callback already show
        // in this opening.
        if (willPopUp)
            willPopUp();
        QComboBox::showPopup();
    }
};

// Separators take up an index of their own. In the operator list "is null" sits at 3, after two
// titles and one separator.
void addItemsWithSeparators(QComboBox* box, const QStringList& titles)
{
    for (const QString& title : titles) {
        if (title.isEmpty())
            box->insertSeparator(box->count());
        else
            box->addItem(title);
    }
}

// Finds the first entry with exactly this title, or -1. Separators have an empty text, so they are
// told apart by the description Qt gives them; otherwise an empty title would match one.
int indexOfTitle(const QComboBox* box, const QString& title)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == title && !box->itemData(i, Qt::AccessibleDescriptionRole).toString().contains(
                                             QLatin1String("separator")))
            return i;
    }
    return -1;
}

} // namespace

const QString MorrowFilterRow::anyColumnTitle = QStringLiteral("Any column");

// columnChosen stores this spelling whatever case the list used, which lets operatorChosen compare
// the column name exactly.
const QString MorrowFilterRow::customSQLTitle = QStringLiteral("Custom SQL");

MorrowFilterRow::MorrowFilterRow(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(int(requiredHeight()));
    buildControls();
}

// The controls are already built when the name is set, so the pop-up still shows "Any column"
// until handleWasRestored runs.
MorrowFilterRow::MorrowFilterRow(const QString& columnName, QWidget* parent) : MorrowFilterRow(parent)
{
    m_columnName = columnName;
    m_isActive = true;
}

MorrowFilterRow::~MorrowFilterRow() = default;

QStringList MorrowFilterRow::operatorMenuTitles()
{
    return {QStringLiteral("contains"), QStringLiteral("does not contain"), QString(), QStringLiteral("is null"),
            QStringLiteral("is not null"), QString(), QStringLiteral("begins with"), QStringLiteral("ends with"),
            QString(), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
            QStringLiteral("<="), QStringLiteral(">="), QString()};
}

// Replaces the whole set of controls, so pointers got earlier from the accessors dangle
// afterwards. It must not run from a signal of one of these controls, as it would delete the
// sender.
void MorrowFilterRow::buildControls()
{
    // The old layout has to go first, because a widget that still has one does not accept another.
    // Just the direct children are deleted; deeper ones go with their parents and would otherwise
    // be deleted twice.
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 10, 0);
    row->setSpacing(5);

    m_enabledButton = new QCheckBox(this);
    // Set before the signal is connected, so building the row reports no change.
    m_enabledButton->setChecked(m_isActive);
    connect(m_enabledButton, &QCheckBox::toggled, this, [this](bool on) {
        m_isActive = on;
        if (m_delegate)
            m_delegate->filterRowChanged(this);
    });

    auto* columns = new PopUpButton(this);
    columns->willPopUp = [this] { columnPopUpWillPopUp(); };
    m_columnNamePopUpButton = columns;
    m_columnNamePopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This entry and the separator make two items, the count by which fillColumns recognises a
    // list that still lacks its names.
    m_columnNamePopUpButton->addItem(anyColumnTitle);
    m_columnNamePopUpButton->insertSeparator(1);
    fillColumns();
    if (!m_columnName.isEmpty()) {
        const int index = indexOfTitle(m_columnNamePopUpButton, m_columnName);
        if (index >= 0)
            m_columnNamePopUpButton->setCurrentIndex(index);
    }

    m_filterActionPopUpButton = new QComboBox(this);
    m_filterActionPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addItemsWithSeparators(m_filterActionPopUpButton, operatorMenuTitles());
    if (!m_filterAction.isEmpty()) {
        const int index = indexOfTitle(m_filterActionPopUpButton, m_filterAction);
        if (index >= 0)
            m_filterActionPopUpButton->setCurrentIndex(index);
    }

    m_filterValueTextField = new QLineEdit(this);
    m_filterValueTextField->setText(m_filterValue);
    m_filterCustomSQLTextField = new QLineEdit(this);
    m_filterCustomSQLTextField->setText(m_filterValue);
    m_filterCustomSQLTextField->hide();
    for (QLineEdit* field : {m_filterValueTextField, m_filterCustomSQLTextField}) {
        // textEdited fires for the user's typing but not for setText, so filling the fields
        // reports nothing. Both fields write the same m_filterValue; the last one edited gives the
        // rule's value.
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_filterValue = text;
            if (m_delegate)
                m_delegate->filterRowChanged(this);
        });
    }
    connect(m_filterValueTextField, &QLineEdit::returnPressed, this, [this] {
        if (m_delegate)
            m_delegate->filterRowUserHitReturnKey(this);
        // Focus comes back after the delegate has acted, so the row and this field must still
        // exist when that call returns.
        m_filterValueTextField->setFocus();
    });

    m_removeRowButton = MorrowFilterEditorViewController::createRemoveRowButton();
    m_addRowButton = MorrowFilterEditorViewController::createAddRowButton();
    m_removeRowButton->setParent(this);
    m_addRowButton->setParent(this);
    connect(m_addRowButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->addFilterRow(this);
    });
    connect(m_removeRowButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->removeFilterRow(this);
    });

    row->addWidget(m_enabledButton);
    row->addWidget(m_columnNamePopUpButton);
    row->addWidget(m_filterActionPopUpButton);
    row->addWidget(m_filterValueTextField, 1);
    row->addWidget(m_filterCustomSQLTextField, 1);
    row->addWidget(m_removeRowButton);
    row->addSpacing(-3);
    row->addWidget(m_addRowButton);

    // activated is sent for a user's choice and not for setCurrentIndex, which is why
    // handleWasRestored calls both handlers itself.
    connect(m_columnNamePopUpButton, &QComboBox::activated, this, [this] { columnChosen(); });
    connect(m_filterActionPopUpButton, &QComboBox::activated, this, [this] { operatorChosen(); });

    // The shown titles become the rule's texts, so a fresh row starts as "Any column" with
    // "contains" instead of empty texts. It also overwrites what was there, hence the saved copies
    // in handleWasRestored.
    m_columnName = m_columnNamePopUpButton->currentText();
    m_filterAction = m_filterActionPopUpButton->currentText();
}

void MorrowFilterRow::fillColumns()
{
    // Asks the delegate until it has delivered names; once the count passes 2 the list stays as it
    // is, and later changes to the columns show up after a rebuild.
    if (!m_delegate || m_columnNamePopUpButton->count() > 2)
        return;
    m_columnNamePopUpButton->addItems(m_delegate->possibleColumnsForFilterRow(this));
}

void MorrowFilterRow::columnPopUpWillPopUp()
{
    fillColumns();
}

void MorrowFilterRow::columnChosen()
{
    // Everything returns to the ordinary layout first, so leaving Custom SQL needs no branch of
    // its own.
    m_filterActionPopUpButton->show();
    m_filterValueTextField->show();
    m_filterCustomSQLTextField->hide();
    const int index = m_columnNamePopUpButton->currentIndex();
    const QString title = m_columnNamePopUpButton->currentText();
    // Index 0 is the fixed "Any column" entry; "Custom SQL" gets its special layout when the
    // delegate lists it among the columns.
    if (index > 0 && title.compare(customSQLTitle, Qt::CaseInsensitive) == 0) {
        m_columnName = customSQLTitle;
        m_filterActionPopUpButton->hide();
        m_filterValueTextField->hide();
        m_filterCustomSQLTextField->show();
    } else {
        m_columnName = title;
    }
    m_columnNamePopUpButton->adjustSize();
    if (!m_isRestoring && m_delegate)
        m_delegate->filterRowChanged(this);
}

void MorrowFilterRow::operatorChosen()
{
    const QString title = m_filterActionPopUpButton->currentText();
    const bool nullTest = title == QLatin1String("is null") || title == QLatin1String("is not null");
    // A null test needs no value, so its field is hidden. With Custom SQL the value field is
    // already hidden and must not be brought back here.
    if (m_columnName != customSQLTitle)
        m_filterValueTextField->setVisible(!nullTest);
    m_filterAction = title;
    m_filterActionPopUpButton->adjustSize();
    m_filterValueTextField->setPlaceholderText(QString());
    if (!m_isRestoring && m_delegate)
        m_delegate->filterRowChanged(this);
}

std::shared_ptr<MorrowFilterRow> MorrowFilterRow::copy() const
{
    // The new row has no parent, and its constructor has already filled in default texts, which
    // the lines below replace.
    auto row = std::make_shared<MorrowFilterRow>();
    row->m_columnName = m_columnName;
    row->m_filterAction = m_filterAction;
    row->m_filterValue = m_filterValue;
    row->m_isActive = m_isActive;
    row->m_delegate = m_delegate;
    return row;
}

void MorrowFilterRow::handleWasRestored()
{
    // Silences filterRowChanged in both handlers, so loading a stored rule doesn't pass for an
    // edit by the user.
    m_isRestoring = true;
    const QString column = m_columnName;
    const QString action = m_filterAction;
    buildControls();
    m_columnName = column;
    m_filterAction = action;
    if (!column.isEmpty()) {
        const int index = indexOfTitle(m_columnNamePopUpButton, column);
        if (index >= 0)
            m_columnNamePopUpButton->setCurrentIndex(index);
    }
    if (!m_filterValue.isEmpty() && !action.isEmpty()) {
        const int index = indexOfTitle(m_filterActionPopUpButton, action);
        if (index >= 0)
            m_filterActionPopUpButton->setCurrentIndex(index);
    }
    // The order matters: columnChosen shows the value field and operatorChosen then hides it for a
    // null test. For column "id" with "is null", the field appears and vanishes again. Both write
    // the shown titles back, so a column the pop-up lacks ends up as "Any column".
    columnChosen();
    operatorChosen();
    m_isRestoring = false;
}

void MorrowFilterRow::activate()
{
    m_filterValueTextField->setFocus();
}

// Leaves out empty parts. Column "id", operator "<" and value "5" give "MorrowFilterRow: Column =
// id, FilterAction = <, FilterValue = 5".
QString MorrowFilterRow::description() const
{
    QStringList parts;
    if (!m_columnName.isEmpty())
        parts.append(QStringLiteral("Column = %1").arg(m_columnName));
    if (!m_filterAction.isEmpty())
        parts.append(QStringLiteral("FilterAction = %1").arg(m_filterAction));
    if (!m_filterValue.isEmpty())
        parts.append(QStringLiteral("FilterValue = %1").arg(m_filterValue));
    return QStringLiteral("MorrowFilterRow: %1").arg(parts.join(QStringLiteral(", ")));
}

#include "moc_MorrowFilterRow.cpp"
