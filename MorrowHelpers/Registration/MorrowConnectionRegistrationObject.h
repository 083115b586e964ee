/*
 * Holds the parts of one registration entry and hands out copies of them through the protocol's
 * getters. Only the type name is computed: it comes from a function inside the stored
 * saved-connection class.
 */
#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

// A registration entry whose fields are fixed at construction. Its type name
// is asked of the saved-connection class each time.
class MORROWHELPERS_EXPORT MorrowConnectionRegistrationObject : public MorrowConnectionRegistrationObjectProtocol {
public:
    // Both trailing arguments default to no value, so an entry without samples or extra menu
    // entries can leave them out.
    MorrowConnectionRegistrationObject(MorrowRecentConnectionClass recentConnectionClass,
                                       MorrowConnectionWindowControllerClass connectionWindowControllerClass,
                                       QString displayString, std::optional<MorrowSampleHelperClass> sampleHelper = std::nullopt,
                                       std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> menuOptions = std::nullopt);

    MorrowRecentConnectionClass recentConnectionClass() const override { return m_recentConnectionClass; }
    MorrowConnectionWindowControllerClass connectionWindowControllerClass() const override
    {
        return m_connectionWindowControllerClass;
    }
    QString displayString() const override { return m_displayString; }
    // The saved-connection class's answer, or nothing when it does not answer.
    std::optional<QString> connectionType() const override;
    std::optional<MorrowSampleHelperClass> sampleHelperClass() const override { return m_sampleHelperClass; }
    // No value and an empty list stay distinct: the list is returned just as it was passed in.
    std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> menuOptions() const override { return m_menuOptions; }

private:
    // Constant members cannot change after construction, so the getters read them without a lock.
    // They also rule out assigning one entry to another.
    const MorrowRecentConnectionClass m_recentConnectionClass;
    const MorrowConnectionWindowControllerClass m_connectionWindowControllerClass;
    const QString m_displayString;
    const std::optional<MorrowSampleHelperClass> m_sampleHelperClass;
    const std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> m_menuOptions;
};
