#pragma once

#include "QBCoreExport.h"

#include <QLineEdit>

class QBIntegerValueFormatter;

// A text field that takes only a signed integer.
class QBCORE_EXPORT QBNumericTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit QBNumericTextField(QWidget* parent = nullptr);

    // The formatter the field owns (spelled as the interface files know it).
    QBIntegerValueFormatter* intergerFormatter() const { return m_intergerFormatter; }
    // Replaces the field's formatter with a new one of its own.
    void configureIntegerFormatter();

private:
    QBIntegerValueFormatter* m_intergerFormatter = nullptr;
};
