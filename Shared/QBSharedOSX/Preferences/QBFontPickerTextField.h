#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Preferences/QBFontPickerTextFieldCell.h>

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QRect>

#include <functional>

class QPainter;

// A read-only field showing a font's description; a click anywhere on it
// runs its handler (when the picker image exists) and never starts editing.
class QBSHARED_EXPORT QBFontPickerTextField : public QFrame {
    Q_OBJECT

public:
    explicit QBFontPickerTextField(QWidget* parent = nullptr);

    QBFontPickerTextFieldCell& cell() { return m_cell; }
    const QBFontPickerTextFieldCell& cell() const { return m_cell; }
    QString stringValue() const { return m_cell.stringValue(); }
    void setStringValue(const QString& text);
    void setOnTextPickerButtonClicked(std::function<void()> handler) { m_onClicked = std::move(handler); }
    void onClicked();

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void customInit() {}

    QBFontPickerTextFieldCell m_cell;
    std::function<void()> m_onClicked;
};
