#include "Grid/MorrowFilterEditorViewController.h"

#include "Grid/QBFilterTableViewLogic.h"

#include <QCheckBox>
#include <algorithm>
#include <functional>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

const QString MorrowFilterRow::anyColumnTitle = QStringLiteral("Any column");
const QString MorrowFilterRow::customSQLTitle = QStringLiteral("Custom SQL");

namespace {

// A combo box that says when its list is about to open.
class PopUpButton : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> willPopUp;
    void showPopup() override
    {
        if (willPopUp)
            willPopUp();
        QComboBox::showPopup();
    }
};

void addItemsWithSeparators(QComboBox* box, const QStringList& titles)
{
    for (const QString& title : titles) {
        if (title.isEmpty())
            box->insertSeparator(box->count());
        else
            box->addItem(title);
    }
}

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

// Rule row

MorrowFilterRow::MorrowFilterRow(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(int(requiredHeight()));
    buildControls();
}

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

void MorrowFilterRow::buildControls()
{
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 10, 0);
    row->setSpacing(5);

    m_enabledButton = new QCheckBox(this);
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
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_filterValue = text;
            if (m_delegate)
                m_delegate->filterRowChanged(this);
        });
    }
    connect(m_filterValueTextField, &QLineEdit::returnPressed, this, [this] {
        if (m_delegate)
            m_delegate->filterRowUserHitReturnKey(this);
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

    connect(m_columnNamePopUpButton, &QComboBox::activated, this, [this] { columnChosen(); });
    connect(m_filterActionPopUpButton, &QComboBox::activated, this, [this] { operatorChosen(); });

    m_columnName = m_columnNamePopUpButton->currentText();
    m_filterAction = m_filterActionPopUpButton->currentText();
}

void MorrowFilterRow::fillColumns()
{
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
    m_filterActionPopUpButton->show();
    m_filterValueTextField->show();
    m_filterCustomSQLTextField->hide();
    const int index = m_columnNamePopUpButton->currentIndex();
    const QString title = m_columnNamePopUpButton->currentText();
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
    columnChosen();
    operatorChosen();
    m_isRestoring = false;
}

void MorrowFilterRow::activate()
{
    m_filterValueTextField->setFocus();
}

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

// Header and actions rows

MorrowFilterHeaderRow::MorrowFilterHeaderRow(MorrowFilterEditorViewController* delegate, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(int(requiredHeight()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(5);
    m_anyAllPopupButton = new QComboBox(this);
    m_anyAllPopupButton->setFrame(false);
    m_anyAllPopupButton->addItems({QStringLiteral("All"), QStringLiteral("Any")});
    m_anyAllPopupButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel* label = MorrowFilterEditorViewController::createLabelTextField();
    label->setParent(this);
    label->setText(QStringLiteral("of the following are true:"));
    m_addRowButton = MorrowFilterEditorViewController::createAddRowButton();
    m_addRowButton->setParent(this);
    connect(m_addRowButton, &QPushButton::clicked, this, [delegate] {
        if (delegate)
            delegate->filterHeaderRowAddRow();
    });
    row->addWidget(m_anyAllPopupButton);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(m_addRowButton);
}

bool MorrowFilterHeaderRow::isFilterAny() const
{
    return m_anyAllPopupButton->currentText().compare(QLatin1String("Any"), Qt::CaseInsensitive) == 0;
}

void MorrowFilterHeaderRow::restoreFilter(const QBFilterTableViewFilterModel& filter)
{
    m_anyAllPopupButton->setCurrentIndex(filter.isFilterAny ? 1 : 0);
}

MorrowFilterActionsRow::MorrowFilterActionsRow(MorrowFilterEditorViewController* delegate, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(int(requiredHeight()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    row->addStretch(1);
    auto make = [this, row](const QString& title) {
        auto* button = new QPushButton(title, this);
        button->setMinimumWidth(50);
        button->setAutoDefault(false);
        row->addWidget(button);
        return button;
    };
    m_doneButton = make(QStringLiteral("Done"));
    m_clearButton = make(QStringLiteral("Clear"));
    m_applyButton = make(QStringLiteral("Apply"));
    connect(m_doneButton, &QPushButton::clicked, this, [delegate] { delegate->filterActionDoneButton(); });
    connect(m_clearButton, &QPushButton::clicked, this, [delegate] { delegate->filterActionClearButton(); });
    connect(m_applyButton, &QPushButton::clicked, this, [delegate] { delegate->filterActionApplyButton(); });
}

// Editor

MorrowFilterEditorViewController::MorrowFilterEditorViewController(MorrowFilterEditorDelegate* delegate,
                                                                   const QList<std::shared_ptr<MorrowFilterRow>>& rows,
                                                                   QWidget* parent)
    : QWidget(parent), m_filterRows(rows), m_delegate(delegate)
{
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, [this] {
        if (m_delegate)
            m_delegate->filterEditorChanged(this);
    });
    if (m_filterRows.isEmpty())
        m_filterRows.append(makeRow());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    outer->addWidget(m_scrollView);
    m_filterRowsTableView = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_filterRowsTableView);
    // The table's insets of 5 points above and below.
    m_rowsLayout->setContentsMargins(0, 5, 0, 5);
    m_rowsLayout->setSpacing(int(verticalCellSpacing));
    m_scrollView->setWidget(m_filterRowsTableView);
    m_filterHeaderRow = new MorrowFilterHeaderRow(this);
    m_filterActionsRow = new MorrowFilterActionsRow(this);
    reloadTable();
}

MorrowFilterEditorViewController::~MorrowFilterEditorViewController()
{
    // The rows are shared with filter models; the view only borrows them.
    for (const auto& row : m_filterRows) {
        if (row && row->parent())
            row->setParent(nullptr);
    }
}

QPushButton* MorrowFilterEditorViewController::createAddRowButton()
{
    auto* button = new QPushButton(QStringLiteral("+"));
    button->setFixedSize(22, 20);
    button->setAutoDefault(false);
    return button;
}

QPushButton* MorrowFilterEditorViewController::createRemoveRowButton()
{
    auto* button = new QPushButton(QStringLiteral("\u2212"));
    button->setFixedSize(22, 20);
    button->setAutoDefault(false);
    return button;
}

QLabel* MorrowFilterEditorViewController::createLabelTextField()
{
    auto* label = new QLabel;
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

std::shared_ptr<MorrowFilterRow> MorrowFilterEditorViewController::makeRow()
{
    auto row = std::make_shared<MorrowFilterRow>();
    row->setDelegate(this);
    return row;
}

void MorrowFilterEditorViewController::reloadTable()
{
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (widget != m_filterHeaderRow && widget != m_filterActionsRow) {
                widget->hide();
                widget->setParent(nullptr);
            }
        }
        delete item;
    }
    m_rowsLayout->addWidget(m_filterHeaderRow);
    for (const auto& row : m_filterRows) {
        row->setParent(m_filterRowsTableView);
        m_rowsLayout->addWidget(row.get());
        row->show();
    }
    m_rowsLayout->addWidget(m_filterActionsRow);
    m_rowsLayout->addStretch(1);
}

void MorrowFilterEditorViewController::activate()
{
    if (!m_filterRows.isEmpty())
        m_filterRows.first()->activate();
}

bool MorrowFilterEditorViewController::isFilterAny() const
{
    return m_filterHeaderRow->isFilterAny();
}

double MorrowFilterEditorViewController::requiredHeight() const
{
    double height = m_filterHeaderRow->requiredHeight() + m_filterActionsRow->requiredHeight();
    for (const auto& row : m_filterRows)
        height += row->requiredHeight();
    const double rows = double(m_filterRows.size() + 2);
    return height + rows * verticalCellSpacing + 20;
}

QList<std::shared_ptr<MorrowFilterRow>> MorrowFilterEditorViewController::activeFilters() const
{
    QList<std::shared_ptr<MorrowFilterRow>> active;
    for (const auto& row : m_filterRows) {
        if (row->isActive())
            active.append(row);
    }
    return active;
}

void MorrowFilterEditorViewController::restoreFilter(const QBFilterTableViewFilterModel& filter)
{
    m_filterHeaderRow->restoreFilter(filter);
    QList<std::shared_ptr<MorrowFilterRow>> rows;
    for (const auto& row : filter.filters) {
        if (!row)
            continue;
        auto copy = row->copy();
        copy->setDelegate(this);
        rows.append(copy);
    }
    m_filterRows = rows;
    reloadTable();
    for (const auto& row : m_filterRows)
        row->handleWasRestored();
    if (m_delegate) {
        m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
        m_delegate->filterEditorApply(this);
    }
}

void MorrowFilterEditorViewController::clearFilters()
{
    m_filterRows = {makeRow()};
    reloadTable();
    if (m_delegate)
        m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
    reportChange(false);
}

void MorrowFilterEditorViewController::addFilterRowAtIndex(qsizetype index)
{
    index = std::clamp<qsizetype>(index, 0, m_filterRows.size());
    auto row = makeRow();
    m_filterRows.insert(index, row);
    reloadTable();
    if (m_delegate)
        m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
    m_scrollView->ensureWidgetVisible(row.get());
    reportChange(false);
}

void MorrowFilterEditorViewController::addFilterRow(MorrowFilterRow* row)
{
    for (qsizetype i = 0; i < m_filterRows.size(); ++i) {
        if (m_filterRows[i].get() == row) {
            addFilterRowAtIndex(i + 1);
            return;
        }
    }
}

void MorrowFilterEditorViewController::filterHeaderRowAddRow()
{
    addFilterRowAtIndex(0);
}

void MorrowFilterEditorViewController::removeFilterRow(MorrowFilterRow* row)
{
    for (qsizetype i = 0; i < m_filterRows.size(); ++i) {
        if (m_filterRows[i].get() != row)
            continue;
        // Kept alive until this turn of the loop ends: the row's own button called us.
        auto removed = m_filterRows.takeAt(i);
        removed->hide();
        removed->setParent(nullptr);
        QMetaObject::invokeMethod(this, [removed] {}, Qt::QueuedConnection);
        reloadTable();
        if (m_delegate)
            m_delegate->filterEditorRequiredHeightDidChange(this, requiredHeight());
        reportChange(false);
        return;
    }
}

QStringList MorrowFilterEditorViewController::possibleColumnsForFilterRow(MorrowFilterRow*)
{
    return m_delegate ? m_delegate->possibleColumnsForFilterEditor(this) : QStringList();
}

void MorrowFilterEditorViewController::filterRowUserHitReturnKey(MorrowFilterRow*)
{
    if (m_delegate)
        m_delegate->filterEditorApply(this);
    reportChange(false);
}

void MorrowFilterEditorViewController::filterRowChanged(MorrowFilterRow*)
{
    reportChange(true);
}

void MorrowFilterEditorViewController::reportChange(bool afterQuiet)
{
    m_changeTimer.start(afterQuiet ? 250 : 0);
}

void MorrowFilterEditorViewController::filterActionDoneButton()
{
    if (m_delegate)
        m_delegate->filterEditorDone(this);
}

void MorrowFilterEditorViewController::filterActionClearButton()
{
    clearFilters();
    if (m_delegate)
        m_delegate->filterEditorClear(this);
}

void MorrowFilterEditorViewController::filterActionApplyButton()
{
    if (m_delegate)
        m_delegate->filterEditorApply(this);
}

#include "moc_MorrowFilterEditorViewController.cpp"
