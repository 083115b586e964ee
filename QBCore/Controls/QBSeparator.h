#pragma once

#include "QBCoreExport.h"

#include <QWidget>

// A one-line separator filled with the platform's separator colour.
class QBCORE_EXPORT QBSeparator : public QWidget {
    Q_OBJECT
public:
    explicit QBSeparator(QWidget* parent = nullptr);

    // Taken from the application palette on first use, then kept for the process.
    static QColor separatorColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};
