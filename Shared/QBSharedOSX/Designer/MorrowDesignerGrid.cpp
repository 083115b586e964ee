/*
 * Makes the closing buttons that sheets share and hands each click straight to a function of the
 * caller; closing the sheet is left to those functions.
 */
#include "Designer/MorrowDesignerGrid.h"
#include "Designer/MorrowDesignerGridModel.h"

#include <QBCore/Text/QBStyledText.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

void addCancelOKButtons(QHBoxLayout* row, QWidget* sheet, const std::function<void()>& cancel,
                        const std::function<void()>& accept)
{
    row->addStretch(1);
    auto* cancelButton = new QPushButton(QObject::tr("Cancel"), sheet);
    auto* okButton = new QPushButton(QObject::tr("OK"), sheet);
    okButton->setDefault(true);
    // With the sheet as context object, Qt drops both connections when it is destroyed, so neither
    // function runs after that.
    QObject::connect(cancelButton, &QPushButton::clicked, sheet, cancel);
    QObject::connect(okButton, &QPushButton::clicked, sheet, accept);
    row->addWidget(cancelButton);
    row->addWidget(okButton);
}

