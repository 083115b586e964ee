#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

// How a grid column of a table designer edits its cells.
enum class MorrowDesignerCellKind {
    Text,
    // A check box: values are bools.
    Check,
    // An editable combo box offering items; any text may be typed.
    ComboBox,
    // A pop-up of items; a commit hands over the chosen position (an int).
    PopUp,
    // Text with a small icon at its right edge; a click on the icon goes to
    // the model's icon-click function (a comment or identity popover).
    IconText,
};

struct MorrowDesignerGridColumn {
    QString identifier;
    QString title;
    MorrowDesignerCellKind kind = MorrowDesignerCellKind::Text;
    int width = 120;
    // A check box drawn in the middle of its cell and toggled by a click
    // anywhere in it (the narrow key columns of a designer sheet).
    bool centered = false;
};

class QBStyledText;

// Ends a sheet's button row: a stretch, then Cancel and OK, OK the default.
QBSHARED_EXPORT void addCancelOKButtons(QHBoxLayout* row, QWidget* sheet, const std::function<void()>& cancel,
                                                 const std::function<void()>& accept);
