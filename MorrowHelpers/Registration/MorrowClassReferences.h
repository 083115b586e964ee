#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class QObject;
class SQLRecentConnectionProtocol;

// Classes passed as values. Each reference names its class and carries the
// class operations it answers as functions; an empty function means the class
// does not answer that operation. Two references are equal when they name the
// same class. Connector libraries build theirs and register them at start-up.

// A saved-connection class.
struct MORROWHELPERS_EXPORT MorrowRecentConnectionClass {
    QString className;
    // The type name its saved connections are stored under; nothing when it gives none.
    std::function<std::optional<QString>()> connectionType;
    // The class it derives from: "SQLRecentConnection" for an engine's own
    // class, the engine's class for a platform variant of it.
    QString superclassName = {};
    // The keychain account of the engine's saved list ("MySQLRecentConnections");
    // empty for a class that keeps no list of its own.
    QString listKey = {};
    // Empty: available everywhere.
    std::function<bool()> availableOnThisPlatform = {};
    // A new saved connection from its stored dictionary, or null; empty when
    // the class cannot build from a dictionary.
    std::function<std::shared_ptr<SQLRecentConnectionProtocol>(const QVariantMap&)> connectionFromDictionary = {};
    // A new saved connection from connection details.
    std::function<std::shared_ptr<SQLRecentConnectionProtocol>(const MorrowDBC&)> recentConnectionFromDBC = {};
    // New, empty connection details of the engine.
    std::function<std::shared_ptr<MorrowDBC>()> dbcClass = {};

    // The root object class: answers no class operation.
    static MorrowRecentConnectionClass rootObjectClass();
    // The saved-connection base, whose connectionType subclasses must override:
    // asked of the base itself, it stops the process.
    static MorrowRecentConnectionClass savedConnectionBase();

    bool operator==(const MorrowRecentConnectionClass& other) const { return className == other.className; }
};

// A connection-window class.
struct MORROWHELPERS_EXPORT MorrowConnectionWindowControllerClass {
    QString className;
    // Makes a new window controller; the caller owns it.
    std::function<QObject*()> create;

    // The root object class: makes no window.
    static MorrowConnectionWindowControllerClass rootObjectClass();

    bool operator==(const MorrowConnectionWindowControllerClass& other) const { return className == other.className; }
};

// A sample-connection helper class.
struct MORROWHELPERS_EXPORT MorrowSampleHelperClass {
    QString className;
    // Starts the search for the engine's sample servers and returns promptly.
    std::function<void()> searchForSampleDatabases;
    // The class it derives from: "MorrowSampleConnectionHelper" for an engine's helper.
    QString superclassName = {};
    // The samples found so far; empty while loading or without samples.
    std::function<QList<std::shared_ptr<SQLRecentConnectionProtocol>>()> sampleDatabases = {};

    // The sample-helper base, whose search subclasses must override: sent to
    // the base itself, it stops the process with "Must override searchForSampleDatabases()".
    static MorrowSampleHelperClass sampleHelperBase();

    bool operator==(const MorrowSampleHelperClass& other) const { return className == other.className; }
};
