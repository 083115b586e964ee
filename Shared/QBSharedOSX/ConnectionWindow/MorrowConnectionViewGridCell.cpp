/*
 * Builds one grid tile of 140 by 160 from child widgets at fixed coordinates. No layout object is
 * involved, so a part that changes size needs its neighbours moved by hand. The widgets are stored
 * in the cell view that the base class was given, and the edit button reports through the base
 * class's signal.
 */
#include "MorrowConnectionViewGridCell.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "ConnectionWindow/QBConnectionColorView.h"
#include "ConnectionWindow/MorrowConnectionViewCellView.h"

#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCellView.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCell.h>

#include <QLabel>
#include <QToolButton>

MorrowConnectionViewGridCell::MorrowConnectionViewGridCell(QWidget* parent)
    : MorrowConnectionViewCell(new MorrowConnectionViewCellView(parent))
{
    m_view->setFixedSize(140, 160);
    m_view->imageView = new QLabel(m_view);
    // Centred across the tile, as (140 - 64) / 2 = 38. The icon ends at 10 + 64 = 74, where the
    // colour bar starts.
    m_view->imageView->setGeometry(38, 10, 64, 64);
    m_view->imageView->setScaledContents(true);
    m_view->imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->connectionColorView = new QBConnectionColorView(m_view);
    m_view->connectionColorView->setGeometry(38, 74, 64, 4);
    m_view->nameTextField = displayText(m_view);
    m_view->nameTextField->setGeometry(6, 84, 128, 34);
    m_view->nameTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->nameTextField->setWordWrap(true);
    m_view->statusImageView = new QLabel(m_view);
    m_view->statusImageView->setGeometry(8, 124, 24, 24);
    m_view->statusImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->ipTextField = displayText(m_view);
    // The bottom row meets edge to edge: status icon 8 to 32, host 32 to 114, edit button 114 to
    // 134.
    m_view->ipTextField->setGeometry(32, 124, 82, 24);
    QFont small = m_view->ipTextField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_view->ipTextField->setFont(small);
    m_view->editButton = new QToolButton(m_view);
    m_view->editButton->setGeometry(114, 126, 20, 20);
    m_view->editButton->setAutoRaise(true);
    m_view->editButton->setIcon(QIcon(MorrowConnectionWindowImages::imageNamed(QStringLiteral("ConnectionWindowEditSection"))));
    m_view->editButton->setToolTip(tr("Edit"));
    connect(m_view->editButton, &QToolButton::clicked, this, &MorrowConnectionViewCell::clickedConfiguration);
}

#include "moc_MorrowConnectionViewGridCell.cpp"
