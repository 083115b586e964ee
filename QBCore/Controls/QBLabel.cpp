/*
 * Both constructors run one setup that removes the frame, the background fill and any selecting or
 * clicking of the text.
 */
#include "Controls/QBLabel.h"

QBLabel::QBLabel(QWidget* parent)
    : QLabel(parent)
{
    customInit();
}

QBLabel::QBLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    customInit();
}

void QBLabel::customInit()
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

#include "moc_QBLabel.cpp"
