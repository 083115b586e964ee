/*
 * Stores the table path and the connection details that a designer change builds its statements
 * from; neither can be replaced after construction.
 */
#include "Designer/MorrowSnowflakeAlterTableAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>

#include <QStringList>

#include <memory>

MorrowSnowflakeAlterTableAction::MorrowSnowflakeAlterTableAction(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath), m_dbc(std::move(dbc))
{
}

MorrowSnowflakeAlterTableAction::~MorrowSnowflakeAlterTableAction() = default;
