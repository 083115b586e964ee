#pragma once

#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "MSSQLTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The TDS test server answering the catalogue queries of the script
// generators from a small fixture: views (one with an index, one in the
// schema "Sales Data"), a procedure and an encrypted one, a function and
// one whose read fails, a data type and table types, and the tables
// dbo.Orders (no identity) and dbo.Ident (identity), dbo.mssql_mix (the
// types a MySQL script converts) and the database of dbo.mssql_first and
// dbo.mssql_second; every batch recorded.
class MSSQLScriptServer : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether a recorded batch contains the text.
    bool sent(const QString& text) const;

    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;

    static std::optional<TdsReply> reply(const QString& batch);
    // One answer for every table, whatever its name (the crafted names'
    // tests): the columns Id and Note, one row; modules cannot be read.
    static std::optional<TdsReply> anyTableReply(const QString& batch);
};
