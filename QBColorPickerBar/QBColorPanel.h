#pragma once

#include "QBColorPickerBarExport.h"

#include <QColor>
#include <QPointer>

#include <functional>

class QColorDialog;

// The one shared colour panel, a non-modal colour dialog, with one target at
// a time: the swatch that last brought it to the front.
class QBCOLORPICKERBAR_EXPORT QBColorPanel {
public:
    static QBColorPanel& sharedColorPanel();

    // Brings the panel to the front; each colour the user picks goes to the action.
    void orderFront(std::function<void(const QColor&)> action);
    void close();
    // The dialog, made on first use.
    QColorDialog* dialog();
    // Drops the target and action.
    void clearTarget() { m_action = nullptr; }
    bool hasTarget() const { return bool(m_action); }
    // Hands the colour to the target as the panel does when the user picks one.
    void colorSelected(const QColor& color);

private:
    QBColorPanel() = default;
    QPointer<QColorDialog> m_dialog;
    std::function<void(const QColor&)> m_action;
};
