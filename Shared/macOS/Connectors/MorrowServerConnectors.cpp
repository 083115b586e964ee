#include "MorrowServerConnectors.h"

#include <MorrowCore/Connections/MorrowLoadedClasses.h>

namespace {

MorrowConnectorLibrary::Description connector(const QString& type, const QString& title, const QString& prefix,
                                              const QStringList& libraries, const QStringList& calls, const QString& entry)
{
    MorrowConnectorLibrary::Description description;
    description.connectionType = type;
    description.title = title;
    description.savedConnectionClass = prefix + QStringLiteral("RecentConnection");
    description.listKey = prefix + QStringLiteral("RecentConnections");
    description.windowClass = prefix + QStringLiteral("ConnectionWindowController");
    description.libraries = libraries;
    description.registrationCalls = calls;
    description.registrationEntry = entry;
    return description;
}

// A connector of two libraries: core, then interface.
MorrowConnectorLibrary::Description twoLibraries(const QString& type, const QString& title, const QString& prefix,
                                                 const QString& engine, const QString& entry)
{
    // For the engine "MSSQL" this gives the libraries MorrowMSSQLCore and MorrowMSSQLMacOS, and
    // the calls registerMorrowMSSQLCore and registerMorrowMSSQLUI. Note that the interface library
    // ends in MacOS but its call in UI. Both lists keep core first, the order in which they are
    // used.
    return connector(type, title, prefix,
                     {QStringLiteral("Morrow%1Core").arg(engine), QStringLiteral("Morrow%1MacOS").arg(engine)},
                     {QStringLiteral("registerMorrow%1Core").arg(engine), QStringLiteral("registerMorrow%1UI").arg(engine)}, entry);
}

} // namespace

namespace MorrowServerConnectors {

QList<std::shared_ptr<MorrowLazyConnectionRegistration>> registrations()
{
    // A static local is initialised once, even when several threads arrive together. Callers get a
    // copy of the list, but its pointers lead to the same entries.
    static const QList<std::shared_ptr<MorrowLazyConnectionRegistration>> entries = [] {
        // The order here is the order registrations() answers. Oracle and ClickHouse use
        // connector() directly because each has a single library and a single registration call.
        const QList<MorrowConnectorLibrary::Description> descriptions{
            twoLibraries(QStringLiteral("MySQL"), QStringLiteral("MySQL / MariaDB"), QStringLiteral("MySQL"), QStringLiteral("MySQL"),
                         QStringLiteral("mySQLConnectionRegistration")),
            twoLibraries(QStringLiteral("MSSQL"), QStringLiteral("Microsoft SQL Server"), QStringLiteral("MSSQL"),
                         QStringLiteral("MSSQL"), QStringLiteral("mssqlConnectionRegistration")),
            connector(QStringLiteral("Oracle"), QStringLiteral("Oracle"), QStringLiteral("Oracle"), {QStringLiteral("MorrowOracle")},
                      {QStringLiteral("registerMorrowOracle")}, QStringLiteral("oracleConnectionRegistration")),
            twoLibraries(QStringLiteral("PostgreSQL"), QStringLiteral("PostgreSQL / Redshift"), QStringLiteral("Postgres"),
                         QStringLiteral("Postgres"), QStringLiteral("postgresConnectionRegistration")),
            twoLibraries(QStringLiteral("Snowflake"), QStringLiteral("Snowflake"), QStringLiteral("Snowflake"),
                         QStringLiteral("Snowflake"), QStringLiteral("snowflakeConnectionRegistration")),
            twoLibraries(QStringLiteral("MongoDB"), QStringLiteral("MongoDB"), QStringLiteral("MongoDB"), QStringLiteral("MongoDB"),
                         QStringLiteral("mongoDBConnectionRegistration")),
            connector(QStringLiteral("ClickHouse"), QStringLiteral("ClickHouse (Beta)"), QStringLiteral("ClickHouse"),
                      {QStringLiteral("MorrowClickHouseCore")}, {QStringLiteral("registerMorrowClickHouseCore")},
                      QStringLiteral("clickHouseConnectionRegistration")),
        };
        QList<std::shared_ptr<MorrowLazyConnectionRegistration>> made;
        // Each entry gets a library object of its own, so one connector's failure to load leaves
        // the others untouched.
        for (const MorrowConnectorLibrary::Description& description : descriptions)
            made.append(std::make_shared<MorrowLazyConnectionRegistration>(std::make_shared<MorrowConnectorLibrary>(description)));
        return made;
    }();
    return entries;
}

// Compares with the stored type exactly, including case, and not with the menu title: "MySQL" is
// found, "MySQL / MariaDB" gives null.
std::shared_ptr<MorrowConnectorLibrary> library(const QString& connectionType)
{
    for (const std::shared_ptr<MorrowLazyConnectionRegistration>& entry : registrations()) {
        if (entry->library()->description().connectionType == connectionType)
            return entry->library();
    }
    return nullptr;
}

void registerSavedConnectionStandIns()
{
    for (const std::shared_ptr<MorrowLazyConnectionRegistration>& entry : registrations()) {
        // A connector loaded already (or linked by a test) has registered its own class.
        if (!MorrowLoadedClasses::recentConnectionClassNamed(entry->library()->description().savedConnectionClass))
            MorrowLoadedClasses::registerRecentConnectionClass(entry->standInSavedConnectionClass());
    }
}

QStringList loadAll()
{
    // An empty list means that every connector loaded. A failure does not stop the loop, and it is
    // reported as type and reason, such as "Oracle: " followed by the error text. A connector that
    // failed earlier is listed again, because load() repeats its first outcome.
    QStringList failures;
    for (const std::shared_ptr<MorrowLazyConnectionRegistration>& entry : registrations()) {
        const std::shared_ptr<MorrowConnectorLibrary>& library = entry->library();
        if (!library->load())
            failures.append(QStringLiteral("%1: %2").arg(library->description().connectionType, library->error()));
    }
    return failures;
}

} // namespace MorrowServerConnectors
