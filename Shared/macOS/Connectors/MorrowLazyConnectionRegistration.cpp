#include "MorrowLazyConnectionRegistration.h"

#include "MorrowConnectorUnavailableWindow.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/SQLRecentConnectionProtocol.h>

MorrowLazyConnectionRegistration::MorrowLazyConnectionRegistration(std::shared_ptr<MorrowConnectorLibrary> library)
    : m_library(std::move(library))
{
}

// isLoaded() has to be asked first, because load() alone would start loading. Once loaded, load()
// just answers the entry it kept.
MorrowConnectionRegistrationObjectPtr MorrowLazyConnectionRegistration::loadedEntry() const
{
    return m_library->isLoaded() ? m_library->load() : nullptr;
}

MorrowRecentConnectionClass MorrowLazyConnectionRegistration::standInSavedConnectionClass() const
{
    const MorrowConnectorLibrary::Description& description = m_library->description();
    const QString type = description.connectionType;
    // The type is answered from a copied string, so asking a saved-connection class for its type
    // loads nothing.
    MorrowRecentConnectionClass reference{description.savedConnectionClass, [type]() -> std::optional<QString> { return type; }};
    reference.superclassName = QStringLiteral("SQLRecentConnection");
    reference.listKey = description.listKey;
    const std::shared_ptr<MorrowConnectorLibrary> library = m_library;
    // Null comes back both when the load fails and when the loaded class has no such callback; the
    // callback is tested because calling an empty std::function throws.
    reference.connectionFromDictionary = [library](const QVariantMap& dictionary) -> std::shared_ptr<SQLRecentConnectionProtocol> {
        const MorrowConnectionRegistrationObjectPtr entry = library->load();
        if (!entry)
            return nullptr;
        const MorrowRecentConnectionClass loaded = entry->recentConnectionClass();
        return loaded.connectionFromDictionary ? loaded.connectionFromDictionary(dictionary) : nullptr;
    };
    reference.recentConnectionFromDBC = [library](const MorrowDBC& details) -> std::shared_ptr<SQLRecentConnectionProtocol> {
        const MorrowConnectionRegistrationObjectPtr entry = library->load();
        if (!entry)
            return nullptr;
        const MorrowRecentConnectionClass loaded = entry->recentConnectionClass();
        return loaded.recentConnectionFromDBC ? loaded.recentConnectionFromDBC(details) : nullptr;
    };
    reference.dbcClass = [library]() -> std::shared_ptr<MorrowDBC> {
        const MorrowConnectionRegistrationObjectPtr entry = library->load();
        if (!entry)
            return nullptr;
        const MorrowRecentConnectionClass loaded = entry->recentConnectionClass();
        return loaded.dbcClass ? loaded.dbcClass() : nullptr;
    };
    return reference;
}

MorrowRecentConnectionClass MorrowLazyConnectionRegistration::recentConnectionClass() const
{
    if (const MorrowConnectionRegistrationObjectPtr entry = loadedEntry())
        return entry->recentConnectionClass();
    return standInSavedConnectionClass();
}

MorrowConnectionWindowControllerClass MorrowLazyConnectionRegistration::connectionWindowControllerClass() const
{
    if (const MorrowConnectionRegistrationObjectPtr entry = loadedEntry())
        return entry->connectionWindowControllerClass();
    const std::shared_ptr<MorrowConnectorLibrary> library = m_library;
    // Returning the class loads nothing; the load happens when create is called. If it fails, the
    // caller still gets a window to show, which carries error() as its text.
    return {library->description().windowClass, [library]() -> QObject* {
                if (const MorrowConnectionRegistrationObjectPtr entry = library->load()) {
                    const MorrowConnectionWindowControllerClass loaded = entry->connectionWindowControllerClass();
                    return loaded.create ? loaded.create() : nullptr;
                }
                return new MorrowConnectorUnavailableWindow(library->description().title, library->error());
            }};
}

QString MorrowLazyConnectionRegistration::displayString() const
{
    // Title and type come from the description even after loading, so a list of connectors can be
    // shown without touching a library.
    return m_library->description().title;
}

std::optional<QString> MorrowLazyConnectionRegistration::connectionType() const
{
    return m_library->description().connectionType;
}

std::optional<MorrowSampleHelperClass> MorrowLazyConnectionRegistration::sampleHelperClass() const
{
    if (const MorrowConnectionRegistrationObjectPtr entry = loadedEntry())
        return entry->sampleHelperClass();
    // No search at start: the samples are asked for when a list shows them,
    // which loads the connector and starts its search then.
    const std::shared_ptr<MorrowConnectorLibrary> library = m_library;
    // The name is built from the type, not from the class prefix: "PostgreSQL" gives
    // "PostgreSQLSampleHelper".
    MorrowSampleHelperClass helper{library->description().connectionType + QStringLiteral("SampleHelper"), {}};
    helper.superclassName = QStringLiteral("MorrowSampleConnectionHelper");
    helper.sampleDatabases = [library]() -> QList<std::shared_ptr<SQLRecentConnectionProtocol>> {
        const MorrowConnectionRegistrationObjectPtr entry = library->load();
        const std::optional<MorrowSampleHelperClass> loaded = entry ? entry->sampleHelperClass() : std::nullopt;
        // A failed load, a connector without a sample helper and a helper without the callback all
        // give an empty list.
        return loaded && loaded->sampleDatabases ? loaded->sampleDatabases() : QList<std::shared_ptr<SQLRecentConnectionProtocol>>();
    };
    return helper;
}

std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> MorrowLazyConnectionRegistration::menuOptions() const
{
    if (const MorrowConnectionRegistrationObjectPtr entry = loadedEntry())
        return entry->menuOptions();
    // The description holds no menu options, so none are reported rather than loading the
    // connector to ask for them.
    return std::nullopt;
}
