#pragma once

#include "QBSharedExport.h"

#include <QCursor>
#include <QLabel>

// An image view with its own cursor while the pointer is over it.
class QBSHARED_EXPORT NSImageViewWithCursor : public QLabel {
    Q_OBJECT
public:
    explicit NSImageViewWithCursor(QWidget* parent = nullptr);

    QCursor viewCursor() const { return cursor(); }
    void setViewCursor(const QCursor& cursor) { setCursor(cursor); }
};
