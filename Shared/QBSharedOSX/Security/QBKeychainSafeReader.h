#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>

#include <QString>

#include <functional>

// Turns anything a keychain call throws into an error value.
class QBSHARED_EXPORT QBKeychainSafeReader {
public:
    static QString errorDomain();
    static bool executeWithCxxSafety(const std::function<void()>& block, QBError* error);
};
