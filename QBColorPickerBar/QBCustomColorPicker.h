#pragma once

#include "QBColorPickerBarExport.h"
#include "QBColorPicker.h"

// The last swatch: opens the colour panel, and takes the colour the user
// picks there. Until then it shows a colour wheel.
class QBCOLORPICKERBAR_EXPORT QBCustomColorPicker : public QBColorPicker {
    Q_OBJECT
public:
    explicit QBCustomColorPicker(QWidget* parent = nullptr);

    void clicked() override;
    // The panel's colour becomes the swatch's.
    void colorPanelColorSelected(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};
