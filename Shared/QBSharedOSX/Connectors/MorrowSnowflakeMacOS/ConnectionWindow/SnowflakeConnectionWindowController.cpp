/*
 * Adapts the shared server form to Snowflake by giving it a field list, a function that lists
 * databases and its own handling of the port and the extra login parameters. The extra parameters
 * have no field: they live in m_extraParameters, which readExtraValues loads from a saved
 * connection, the accepted advanced sheet replaces and writeExtraValues puts into the dictionary.
 */
#include "ConnectionWindow/SnowflakeConnectionWindowController.h"

#include "ConnectionWindow/SnowflakeConnectionFields.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeRecentConnection.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeSystemDatabaseQueries.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

namespace FormKey = MorrowConnectionFieldKey;

// Takes the query text from a catalogue built without connection details, runs it on the given
// client and collects the "name" column in the order the rows arrive. If reading stops early, the
// names gathered so far are returned.
QStringList snowflakeDatabaseNames(MorrowDatabaseClient& client, QBError* error)
{
    QBLog(QStringLiteral("SnowflakeConnectionWindowController want to list databases for temp connection."));
    QStringList names;
    const std::optional<QString> query =
        SnowflakeSystemDatabaseQueries(nullptr).queryByTitle(QStringLiteral("General_ListDatabases"));
    // Without the query the list is empty and error is not written.
    if (!query)
        return names;
    if (const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(*query, error)) {
        QBLog(QStringLiteral("SnowflakeConnectionWindowController enumerating temp databases."));
        // A null name is added as an empty string, so the list has one entry for each row read.
        while (rows->next(error))
            names.append(rows->stringForColumn(QStringLiteral("name")).value_or(QString()));
    }
    return names;
}

} // namespace

SnowflakeConnectionWindowController::SnowflakeConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(SnowflakeConnectionFields::fieldList(), parent)
{
    m_advancedButton = addAccessoryButton(tr("Advanced..."), [this] { onAdvancedPreferences(); });
    // Any field but the database names another account or login: its list no longer applies.
    setDatabaseLister(&snowflakeDatabaseNames, true,
                      {FormKey::alias, FormKey::host, FormKey::port, FormKey::user, FormKey::password,
                       SnowflakeConnectionFields::warehouseKey, SnowflakeConnectionFields::roleKey});
}

SnowflakeConnectionWindowController::~SnowflakeConnectionWindowController() = default;

void SnowflakeConnectionWindowController::onAdvancedPreferences()
{
    auto* sheet = new SnowflakeConnectionAdvancedWindowController(this);
    // The sheet edits its own copy; this window's map changes only in the callback below, which
    // runs for an accepted sheet.
    sheet->setExtraParameters(m_extraParameters);
    showSheet<SnowflakeConnectionWindowController, SnowflakeConnectionAdvancedWindowController>(
        this, m_advancedWindowController, sheet,
        [](SnowflakeConnectionWindowController& self, SnowflakeConnectionAdvancedWindowController& accepted) {
            self.m_extraParameters = accepted.extraParameters();
        });
}

void SnowflakeConnectionWindowController::writeExtraValues(QVariantMap& dictionary) const
{
    // The form keeps the port as typed; the saved connection holds its number.
    const quint64 port = SnowflakeConnectionFields::portFromTypedText(lineEdit(FormKey::port)->text());
    // "12ab" is written as the number 12, while an empty field, "ab" or 70000 gives port 0 and is
    // passed on as an invalid QVariant, not as a 0.
    MorrowConnectionFieldList::setValueForKey(dictionary, FormKey::port, port ? QVariant(qint64(port)) : QVariant());
    MorrowConnectionFieldList::setValueForKey(dictionary, SnowflakeConnectionFields::extraParametersKey,
                                              m_extraParameters.isEmpty() ? QVariant() : QVariant(m_extraParameters));
}

void SnowflakeConnectionWindowController::readExtraValues(const SQLRecentConnection& connection)
{
    const quint64 port = connection.serverPort();
    // Mirrors writeExtraValues, where an empty field stands for no port; showing "0" would look
    // like a port someone had typed.
    lineEdit(FormKey::port)->setText(port ? QString::number(port) : QString());
    // A connection of another type yields null here and clears the map, so parameters of a
    // connection shown earlier do not carry over.
    const auto* snowflake = dynamic_cast<const SnowflakeRecentConnection*>(&connection);
    m_extraParameters = snowflake ? snowflake->extraParameters() : QVariantMap();
}

#include "moc_SnowflakeConnectionWindowController.cpp"
