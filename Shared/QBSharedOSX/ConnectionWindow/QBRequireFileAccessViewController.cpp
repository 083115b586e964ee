/*
 * Builds a widget that holds nothing but one word-wrapped label asking for access to a file; the
 * layout and the label are children of the widget and go with it.
 */
#include "ConnectionWindow/QBRequireFileAccessViewController.h"

#include <QLabel>
#include <QVBoxLayout>

QBRequireFileAccessViewController::QBRequireFileAccessViewController(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* label = new QLabel(tr("Morrow Bench needs access to this file. Choose the file, or the folder that holds it, "
                                "to allow it to be read."),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
}

#include "moc_QBRequireFileAccessViewController.cpp"
