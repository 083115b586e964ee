#pragma once

#include "QBSharedExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <QBSharedOSX/Registration/MorrowDBCInterfaceFactories.h>

#include <memory>

// The one call the template below makes into the tree, declared as
// Tree/QBCatalogTreeEntries.h declares it: the tree includes this folder, so
// this folder does not include the tree.
namespace QBCatalogTreeEntries {
QBSHARED_EXPORT void addTreeToFactories(MorrowDBCInterfaceFactories& factories);
}

// What a server connector's interface library registers when its connection
// window is the shared server form (a MorrowServerConnectionForm subclass).
namespace MorrowServerConnectorRegistration {

// The connection window, and the shared catalogue tree and its menu until
// the connector has its own; the caller adds or replaces factories and
// registers them on its details.
template <class Window>
MorrowDBCInterfaceFactories factories()
{
    MorrowDBCInterfaceFactories factories;
    QBCatalogTreeEntries::addTreeToFactories(factories);
    factories.factory<MorrowInterfaceOperation::ConnectionWindow>() = [](MorrowDBC&) -> ConnectionWindowController* {
        return new Window();
    };
    return factories;
}

// The connector's entry of the connection-type registry, its window made by Window.
template <class Window>
std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> registration(const QString& windowClassName,
                                                                         MorrowRecentConnectionClass recentConnectionClass,
                                                                         const QString& title,
                                                                         MorrowSampleHelperClass sampleHelperClass)
{
    const MorrowConnectionWindowControllerClass windowClass{windowClassName, []() -> QObject* { return new Window(); }};
    return std::make_shared<MorrowConnectionRegistrationObject>(std::move(recentConnectionClass), windowClass, title,
                                                                std::move(sampleHelperClass));
}

} // namespace MorrowServerConnectorRegistration
