#pragma once

#include "QBSharedExport.h"

#include <QWidget>

// The note an open panel shows when the application needs the user to
// choose a file (or its folder) to be allowed to read it.
class QBSHARED_EXPORT QBRequireFileAccessViewController : public QWidget {
    Q_OBJECT

public:
    explicit QBRequireFileAccessViewController(QWidget* parent = nullptr);
};
