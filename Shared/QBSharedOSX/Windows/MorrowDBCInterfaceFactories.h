#pragma once

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>
#include <QBSharedOSX/Documents/QBTableDesignerViewController.h>
#include <QBSharedOSX/Tree/MorrowDBCTreeDisplay.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <functional>

// The interface objects a connector's interface library makes for its
// connection details, registered on the details class in one call from the
// library's registration (registerMorrow<Engine>UI()):
//
//   MorrowDBCInterfaceFactories factories;
//   factories.createRootDatabaseTreeNode = &createRoot;
//   ...
//   factories.registerOn<PostgreSQLDatabaseConnectionDetails>();
//
// A factory left empty is not registered: the shared interface then uses its
// own default where it has one (a catalogue tree, no designer).
struct MorrowDBCInterfaceFactories {
    template <class Signature>
    static std::function<Signature> functionFor(const MorrowClassOperation<Signature>&);

    // The root entry of the database tree.
    decltype(functionFor(QBSharedDBCOperations::createRootDatabaseTreeNode)) createRootDatabaseTreeNode;
    // The target of the tree's context menus.
    decltype(functionFor(QBSharedDBCOperations::createDatabaseTreeContextHelper)) createDatabaseTreeContextHelper;
    // The tree's root entries in the database picker.
    decltype(functionFor(QBSharedDBCOperations::populatePickerWithRootEntries)) populatePickerWithRootEntries;
    decltype(functionFor(QBSharedDBCOperations::createConnectionWindowController)) createConnectionWindowController;
    decltype(functionFor(QBSharedDBCOperations::createTableWindowController)) createTableWindowController;
    decltype(functionFor(QBSharedDBCOperations::createTableDesignerViewController)) createTableDesignerViewController;
    decltype(functionFor(QBSharedDBCOperations::createTableDesignerWindowController))
        createTableDesignerWindowController;

    // Registers every factory given on the details class (and so on its
    // subclasses); registering again replaces them.
    template <class Details>
    void registerOn() const
    {
        registerOne<Details>(QBSharedDBCOperations::createRootDatabaseTreeNode, createRootDatabaseTreeNode);
        registerOne<Details>(QBSharedDBCOperations::createDatabaseTreeContextHelper, createDatabaseTreeContextHelper);
        registerOne<Details>(QBSharedDBCOperations::populatePickerWithRootEntries, populatePickerWithRootEntries);
        registerOne<Details>(QBSharedDBCOperations::createConnectionWindowController, createConnectionWindowController);
        registerOne<Details>(QBSharedDBCOperations::createTableWindowController, createTableWindowController);
        registerOne<Details>(QBSharedDBCOperations::createTableDesignerViewController,
                             createTableDesignerViewController);
        registerOne<Details>(QBSharedDBCOperations::createTableDesignerWindowController,
                             createTableDesignerWindowController);
    }

private:
    template <class Details, class Signature>
    static void registerOne(const MorrowClassOperation<Signature>& key, const std::function<Signature>& factory)
    {
        if (factory)
            MorrowClassExtensions::registerOperation<Details>(key, factory);
    }
};
