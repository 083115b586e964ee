#pragma once

#include "QBCoreExport.h"

class QWidget;

namespace QBView {

// Tears a view hierarchy down: a scroll area drops its content widget, any
// other view tears down its children, last first; then the view leaves its
// parent. The descendants are deleted; the view itself, now without a
// parent, becomes its caller's to delete.
QBCORE_EXPORT void qbnx_removeAllSubviews(QWidget* view);

} // namespace QBView
