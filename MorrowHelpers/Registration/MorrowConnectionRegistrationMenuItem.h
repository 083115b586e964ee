#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationMenuItemProtocol.h>

// An extra menu entry: a title and the action it sends to its registration entry.
class MORROWHELPERS_EXPORT MorrowConnectionRegistrationMenuItem : public MorrowConnectionRegistrationMenuItemProtocol {
public:
    MorrowConnectionRegistrationMenuItem(QString title, MorrowSelector action);

    QString title() const override { return m_title; }
    MorrowSelector action() const override { return m_action; }

private:
    const QString m_title;
    const MorrowSelector m_action;
};
