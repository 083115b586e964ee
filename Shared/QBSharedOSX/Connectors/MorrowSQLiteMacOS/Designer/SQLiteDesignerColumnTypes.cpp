/*
 * Keeps the suggested type names in a function-local static, which is built on the first call and
 * returned by reference from then on.
 */
#include "SQLiteDesignerColumnTypes.h"

namespace SQLiteDesignerColumnTypes {

const QStringList& suggestedColumnTypes()
{
    static const QStringList types{QStringLiteral("integer"), QStringLiteral("blob"),  QStringLiteral("varchar"),
                                   QStringLiteral("char"),    QStringLiteral("double"), QStringLiteral("float"),
                                   QStringLiteral("nvarchar"), QStringLiteral("text")};
    return types;
}

} // namespace SQLiteDesignerColumnTypes
