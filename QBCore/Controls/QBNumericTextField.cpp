/*
 * Makes an integer formatter the line edit's validator, so typed edits are checked by it.
 */
#include "Controls/QBNumericTextField.h"

#include "Controls/QBIntegerValueFormatter.h"

QBNumericTextField::QBNumericTextField(QWidget* parent)
    : QLineEdit(parent)
{
    configureIntegerFormatter();
}

void QBNumericTextField::configureIntegerFormatter()
{
    // Null on the first call, where the delete does nothing.
    delete m_intergerFormatter;
    m_intergerFormatter = new QBIntegerValueFormatter(this);
    setValidator(m_intergerFormatter);
}

#include "moc_QBNumericTextField.cpp"
