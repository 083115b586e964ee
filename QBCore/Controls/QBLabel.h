#pragma once

#include "QBCoreExport.h"

#include <QLabel>

// A plain read-only label that reads as static text.
class QBCORE_EXPORT QBLabel : public QLabel {
    Q_OBJECT
public:
    explicit QBLabel(QWidget* parent = nullptr);
    explicit QBLabel(const QString& text, QWidget* parent = nullptr);

private:
    void customInit();
};
