#include "ArrayCaseInsensitiveIndexing.h"

#include "Platform/QBRange.h"

namespace QBArray {

qint64 indexOfCaseInsensitiveString(const QStringList& list, const QString& string)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(string, Qt::CaseInsensitive) == 0)
            return i;
    }
    return QBNotFound;
}

} // namespace QBArray
