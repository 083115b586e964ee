/*
 * Gives schema objects null strings as default display name and DROP text, and ends the program
 * when an object without a query name is asked for it.
 */
#include "Schema/SQLObject.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <cstdlib>

SQLObject::~SQLObject() = default;

QString SQLObject::displayName() const
{
    return QString();
}

QString SQLObject::generateDrop() const
{
    return QString();
}

QString SQLObject::nameForQuery() const
{
    const QString reason = QStringLiteral("You must override %1 in a subclass").arg(QStringLiteral("nameForQuery"));
    QBLog(reason);
    qFatal("%s", qPrintable(reason));
    std::abort();
}
