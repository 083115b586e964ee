#pragma once

// A panel that reaches its document by a cast, and a string helper of its own.
#include "QBSharedExport.h"

#include <QObject>
#include <QString>

void plantedDocumentCast(QObject* owner);

namespace QBString {
QBSHARED_EXPORT QString plantedQuoted(const QString& text);
}

QBSHARED_EXPORT bool QBIsPlantedEqual(const QString& left, const QString& right);
