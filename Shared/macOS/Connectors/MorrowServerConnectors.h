#pragma once

#include "MorrowLazyConnectionRegistration.h"

#include <QList>

#include <memory>

// The server connectors the program offers, in the registry's order, each
// loaded on first use (MorrowConnectorLibrary); SQLite is linked.
namespace MorrowServerConnectors {

// One entry per connector, made once.
QList<std::shared_ptr<MorrowLazyConnectionRegistration>> registrations();
// The connector of the type ("PostgreSQL"), or null.
std::shared_ptr<MorrowConnectorLibrary> library(const QString& connectionType);
// Registers each connector's stand-in saved-connection class, so saved
// lists are read (and the connector loaded) only where a list holds one.
void registerSavedConnectionStandIns();
// Loads every connector; the connection types that failed, with the reasons.
QStringList loadAll();

} // namespace MorrowServerConnectors
