/*
 * Loads the rows below a table's detail sections and saves which table a section belongs to.
 * rowsOf fills a named query with the table's path, runs it through QBDatabaseTreeLoading and
 * returns the leaves; errors from either step meet at one reporting point. The table path is the
 * shared state: it feeds the query's values and passes through the dictionary pair under one of
 * two keys.
 */
#include "Tree/MSSQLTableSection.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>

#include <memory>
#include <optional>

QMenu* MSSQLTableSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

QBDatabaseTreeEntryList MSSQLTableSection::rowsOf(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                  const QString& domain, const QBDatabaseTreeLoading::RowEntryMaker& make,
                                                  QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc ? dbc->escaper() : nullptr;
    QBError failure;
    std::optional<QString> query;
    if (escaper) {
        // The path goes in as one escaped literal, so dbo and Orders arrive as N'dbo.Orders'; the
        // two names also go in alone as literals.
        const MSSQLScript::Values values{
            {QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::clause(MSSQLScript::pathLiteral(
                                               schema().isEmpty() ? QStringList{tableName()} : QStringList{schema(), tableName()},
                                               *escaper, true))},
            {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(tableName())},
            {QStringLiteral("SCHEMA_NAME"), MorrowQueryTemplateValue::literal(schema())}};
        query = MorrowNamedQuery::filledQuery(dbc, title, values, &failure);
    }
    QBDatabaseTreeEntryList entries;
    if (query) {
        entries = QBDatabaseTreeLoading::entriesForRows(*this, dbc, *query, QStringLiteral("load"), make, &failure);
        // Each leaf gets the result of its own copyOf call, not the section's pointer.
        for (const QBDatabaseTreeEntryPointer& entry : entries)
            entry->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
    } else if (failure.isNull()) {
        // Reached when no query was built and nothing said why, as with a null dbc; an error set
        // by filledQuery is kept instead.
        failure = QBError::withDescription(domain, 0, QStringLiteral("No connection details specified."));
    }
    if (!failure.isNull()) {
        // The query text is empty when the failure came before a query existed.
        QBDatabaseTreeLoading::reportFailure(dbc, domain, failure, query.value_or(QString()));
        QBSetError(error, failure);
    }
    return entries;
}

void MSSQLTableSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // With neither key present the path ends up empty.
    const QString key = dictionary.contains(QStringLiteral("tablePath")) ? QStringLiteral("tablePath") : QStringLiteral("objectPath");
    m_tablePath = dictionary.value(key).toStringList();
}

QVariantMap MSSQLTableSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The Constraints section names its table as "tablePath", the others as "objectPath".
    dictionary.insert(className() == QStringLiteral("MSSQLDatabaseTreeEntrySectionTableConstraints") ? QStringLiteral("tablePath")
                                                                                                      : QStringLiteral("objectPath"),
                      m_tablePath);
    return dictionary;
}
