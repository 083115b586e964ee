#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QDialog>

class QLineEdit;
class QPushButton;

// The sheet of the editor's Select Range command: a location and a length.
// Accept ends it with code 1 and the range; Cancel (or Escape) with code 0.
class QBSHARED_EXPORT QBSelectTextRangeWindowController : public QDialog {
    Q_OBJECT

public:
    explicit QBSelectTextRangeWindowController(QWidget* parent = nullptr);

    QBRange selectedRange() const { return m_selectedRange; }
    void setSelectedRange(QBRange range) { m_selectedRange = range; }
    QLineEdit* locationField() const { return m_location; }
    QLineEdit* lengthField() const { return m_length; }

    // A decimal integer with an optional sign; anything else (empty, other
    // characters, out of range) reads as 0.
    static qint64 parseField(const QString& text);

    void onCancel();
    // Negative values do not fit a character range and are taken as 0.
    void onAcceptWithLocation(qint64 location, qint64 length);
    void accept() override;

private:
    QLineEdit* m_location = nullptr;
    QLineEdit* m_length = nullptr;
    QBRange m_selectedRange{0, 0};
};
