#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// The text decomposed and without its combining marks ("São" becomes "Sao");
// the compatibility form also splits ligatures and width variants.
QBCORE_EXPORT QString withoutDiacritics(const QString& text,
                                        QString::NormalizationForm form = QString::NormalizationForm_D);
// The same in folded case: the key of a search that ignores case and
// diacritics ("Café" finds "cafe").
QBCORE_EXPORT QString foldedForSearch(const QString& text,
                                      QString::NormalizationForm form = QString::NormalizationForm_D);

} // namespace QBString
