#pragma once

#include "MorrowConnectorLibrary.h"

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

// The registry entry of a connector not loaded yet. Its title and type come
// from the connector's description; whatever makes one of its objects (its
// connection window, its saved connections from their dictionaries, its
// details, its samples) loads the connector first and then answers as its
// own entry does. A connector that fails to load answers a connection window
// saying why, and makes no saved connection or details.
class MorrowLazyConnectionRegistration : public MorrowConnectionRegistrationObjectProtocol {
public:
    explicit MorrowLazyConnectionRegistration(std::shared_ptr<MorrowConnectorLibrary> library);

    MorrowRecentConnectionClass recentConnectionClass() const override;
    MorrowConnectionWindowControllerClass connectionWindowControllerClass() const override;
    QString displayString() const override;
    std::optional<QString> connectionType() const override;
    std::optional<MorrowSampleHelperClass> sampleHelperClass() const override;
    std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> menuOptions() const override;

    // The class standing for the connector's saved-connection class until the
    // connector is loaded (which replaces it under the same name).
    MorrowRecentConnectionClass standInSavedConnectionClass() const;
    const std::shared_ptr<MorrowConnectorLibrary>& library() const { return m_library; }

private:
    // The loaded connector's entry when it is loaded, else null; never loads.
    MorrowConnectionRegistrationObjectPtr loadedEntry() const;

    const std::shared_ptr<MorrowConnectorLibrary> m_library;
};
