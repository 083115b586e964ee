#pragma once

#include "QBCoreExport.h"

#include <QString>

// The application's reverse-domain identifier: file locations, error domains,
// notification names and power-assertion names are built from it.
inline const QString QBApplicationIdentifier = QStringLiteral("com.morrow.bench");
