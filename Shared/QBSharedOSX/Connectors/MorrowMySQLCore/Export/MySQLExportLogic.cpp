#include "Export/MySQLExportLogic.h"
#include "Export/MySQLExportRoutineLogic.h"
#include "Export/MySQLExportSchemaCreationLogic.h"
#include "Export/MySQLExportSnapshot.h"
#include "Export/MySQLExportViewLogic.h"
#include "Export/MySQLExportFunctionLogic.h"
#include "Export/MySQLExportProcedureLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

MySQLExportLogic::MySQLExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> MySQLExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<MySQLExportSchemaCreationLogic>(dbc());
}

QString MySQLExportLogic::exportLimitations() const
{
    return QStringLiteral(
        "The script holds the chosen tables (columns, keys, indexes and triggers), their rows, and the chosen views, "
        "functions and procedures. It leaves out events, users and privileges, and the objects of other databases: "
        "a view using one of those is made only where they exist. It is no full backup of the server.");
}

QString MySQLExportLogic::exportNotes(QBError* error)
{
    QStringList lines;
    for (const MySQLExportRoutineLogic::ForeignUse& use : MySQLExportRoutineLogic::viewsUsingOtherDatabases(dbc(), error)) {
        QStringList objects;
        for (const QStringList& object : use.objects)
            objects.append(object.join(u'.'));
        lines.append(QStringLiteral("%1 (uses %2)").arg(use.view.join(u'.'), objects.join(QStringLiteral(", "))));
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("These views use objects of other databases, which the script does not carry, and are made only "
                          "where those exist: %1.")
        .arg(lines.join(QStringLiteral("; ")));
}

std::shared_ptr<MorrowExportSnapshot> MySQLExportLogic::openSnapshot(QBError* error)
{
    return MySQLExportSnapshot::open(dbc(), error);
}

#define MYSQL_EXPORT_FACTORY(Class)                                                                                 \
    MorrowExportObjectLogic::Factory Class::factory()                                                              \
    {                                                                                                              \
        return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,                     \
                  const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {                     \
            return std::make_shared<Class>(path, progressBlock, dbc);                                              \
        };                                                                                                         \
    }
MYSQL_EXPORT_FACTORY(MySQLExportViewLogic)
MYSQL_EXPORT_FACTORY(MySQLExportFunctionLogic)
MYSQL_EXPORT_FACTORY(MySQLExportProcedureLogic)
#undef MYSQL_EXPORT_FACTORY
