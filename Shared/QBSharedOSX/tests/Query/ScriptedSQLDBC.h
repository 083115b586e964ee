#pragma once

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include "Scripted/ScriptedClient.h"

#include <QUrl>

// Scripted clients with SQLite's dialect: its splitter, tokenizer and escaper.
class ScriptedSQLDBC : public ScriptedDBC {
public:
    ScriptedSQLDBC(std::shared_ptr<ScriptedServer> server, std::shared_ptr<MorrowDBC> dialect)
        : ScriptedDBC(std::move(server)), m_dialect(std::move(dialect))
    {
    }
    static std::shared_ptr<ScriptedSQLDBC> make(const QString& connectionId, std::shared_ptr<ScriptedServer> server)
    {
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/morrow-scripted-dialect.sqlite"));
        auto dbc = std::make_shared<ScriptedSQLDBC>(std::move(server),
                                                    SQLiteDatabaseConnectionDetails::make(url, url, connectionId));
        dbc->setConnectionId(connectionId);
        return dbc;
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<ScriptedSQLDBC>(server(), m_dialect);
        copyBaseFieldsTo(*copy);
        return copy;
    }
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override
    {
        return m_dialect->createPreParserOptions();
    }
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override
    {
        auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
        splitter->setRequiresFullSplit(requiresFullSplit);
        return splitter;
    }
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override { return m_dialect->escaper(); }
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override { return nullptr; }
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override
    {
        return nullptr;
    }
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override
    {
        return connectionId() == other.connectionId();
    }
    QStringList sqlKeywords() const override { return m_dialect->sqlKeywords(); }
    QStringList sqlFunctions() const override { return m_dialect->sqlFunctions(); }
    // The alias highlighting after each placed text reads them.
    QStringList functionsAndKeywords() const override { return m_dialect->functionsAndKeywords(); }

    const std::shared_ptr<MorrowDBC>& dialect() const { return m_dialect; }

private:
    std::shared_ptr<MorrowDBC> m_dialect;
};
