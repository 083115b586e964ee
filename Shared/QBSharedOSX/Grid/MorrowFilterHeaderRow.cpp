/*
 * Builds the header line: an All/Any pop-up, a fixed text and a plus button. The choice lives in
 * the combo box alone; restoreFilter sets it by position and isFilterAny reads it back by text,
 * while a click on plus goes straight to the editor.
 */
#include "MorrowFilterHeaderRow.h"

#include "Grid/MorrowFilterRow.h"

#include <QBSharedOSX/Grid/QBFilterTableViewFilterModel.h>
#include <QBSharedOSX/Grid/MorrowFilterRow.h>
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

MorrowFilterHeaderRow::MorrowFilterHeaderRow(MorrowFilterEditorViewController* delegate, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(int(requiredHeight()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(5);
    m_anyAllPopupButton = new QComboBox(this);
    m_anyAllPopupButton->setFrame(false);
    // The order counts: restoreFilter takes 0 for All and 1 for Any. A filter with isFilterAny
    // true selects index 1, whose text makes isFilterAny() return true again.
    m_anyAllPopupButton->addItems({QStringLiteral("All"), QStringLiteral("Any")});
    m_anyAllPopupButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel* label = MorrowFilterEditorViewController::createLabelTextField();
    label->setParent(this);
    label->setText(QStringLiteral("of the following are true:"));
    m_addRowButton = MorrowFilterEditorViewController::createAddRowButton();
    m_addRowButton->setParent(this);
    connect(m_addRowButton, &QPushButton::clicked, this, [delegate] {
        // The check covers a header built without an editor. The captured pointer is not cleared
        // when an editor dies, so the editor must outlive this row.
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

#include "moc_MorrowFilterHeaderRow.cpp"
