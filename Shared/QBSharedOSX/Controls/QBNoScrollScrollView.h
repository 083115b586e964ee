#pragma once

#include "QBSharedExport.h"

#include <QScrollArea>

// A scroll view that ignores swipe gestures; the wheel scrolls it as usual.
class QBSHARED_EXPORT QBNoScrollScrollView : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    bool event(QEvent* event) override;
};
