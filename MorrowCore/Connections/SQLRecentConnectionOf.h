#pragma once

#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <memory>
#include <optional>

// The class operations a connector's saved connection answers the same way
// as every other, through its class reference: the connector's class derives
// from SQLRecentConnectionOf<itself> and gives recentConnectionClassReference()
// (usually SQLRecentConnection::classReference<Connection, Details>()).
template <typename Connection>
class SQLRecentConnectionOf : public SQLRecentConnection {
public:
    static void registerRecentConnectionClass()
    {
        MorrowLoadedClasses::registerRecentConnectionClass(Connection::recentConnectionClassReference());
    }
    MorrowRecentConnectionClass recentConnectionClass() const override { return Connection::recentConnectionClassReference(); }

    // The saved list, through the shared keychain contract.
    static std::optional<QString> JSONFromConnections(const SQLRecentConnectionList& connections, QBError* error = nullptr)
    {
        return connectionsToJSON(connections, error);
    }
    static SQLRecentConnectionList loadRecentConnectionsFromCloudKeychain(QBError* error = nullptr)
    {
        return SQLRecentConnection::loadRecentConnectionsFromCloudKeychain(Connection::recentConnectionClassReference(), error);
    }
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(QBError* error = nullptr)
    {
        return SQLRecentConnection::loadRecentConnectionsFromLocalKeychain(Connection::recentConnectionClassReference(), error);
    }
    static bool updateRecentConnection(const std::shared_ptr<Connection>& connection, QBError* error = nullptr)
    {
        return SQLRecentConnection::updateRecentConnection(connection, error);
    }
    static bool removeConnectionById(const QString& connectionId, QBError* error = nullptr)
    {
        return SQLRecentConnection::removeConnectionById(Connection::recentConnectionClassReference(), connectionId, error);
    }
};
