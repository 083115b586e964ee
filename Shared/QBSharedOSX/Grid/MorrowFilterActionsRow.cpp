/*
 * Builds the strip of Done, Clear and Apply buttons shown below the filter rows and passes each
 * click straight to the filter editor.
 */
#include "MorrowFilterActionsRow.h"

#include "Grid/MorrowFilterRow.h"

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

MorrowFilterActionsRow::MorrowFilterActionsRow(MorrowFilterEditorViewController* delegate, QWidget* parent)
    : QWidget(parent)
{
    // In a constructor the virtual call resolves to this class's own requiredHeight, which gives
    // 24.
    setFixedHeight(int(requiredHeight()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    // The leading stretch pushes the buttons to the right edge.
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
    // The lambdas hold the bare delegate pointer and call it unchecked, so it must be non-null and
    // outlive this row.
    connect(m_doneButton, &QPushButton::clicked, this, [delegate] { delegate->filterActionDoneButton(); });
    connect(m_clearButton, &QPushButton::clicked, this, [delegate] { delegate->filterActionClearButton(); });
    connect(m_applyButton, &QPushButton::clicked, this, [delegate] { delegate->filterActionApplyButton(); });
}

#include "moc_MorrowFilterActionsRow.cpp"
