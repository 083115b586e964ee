/*
 * Builds the row from three labels, which are children of the view and are deleted with it.
 */
#include "Outline/TableDetailsWithRowsCellView.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

TableDetailsWithRowsCellView::TableDetailsWithRowsCellView(QWidget* parent)
    : QWidget(parent)
    , m_mainImageView(new QLabel(this))
    , m_mainTextField(new QLabel(this))
    , m_rowCountTextField(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    m_mainImageView->setFixedSize(16, 16);
    m_rowCountTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_mainImageView);
    // The stretch factor gives the name the spare width, which pushes the row count to the right
    // edge.
    layout->addWidget(m_mainTextField, 1);
    layout->addWidget(m_rowCountTextField);
}

#include "moc_TableDetailsWithRowsCellView.cpp"
