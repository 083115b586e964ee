#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <optional>

// Where the master password's stored form lives. Every operation but the
// mark may throw.
class QBSHARED_EXPORT QBMasterPasswordStore {
public:
    virtual ~QBMasterPasswordStore() = default;
    virtual std::optional<QString> stringForKey(const QString& key) = 0;
    virtual void setString(const QString& value, const QString& key) = 0;
    virtual void removeObjectForKey(const QString& key) = 0;
    // Whether a master password was saved, kept apart from the secret and
    // readable without it, so a keychain that cannot be read locks only a
    // user who set one. The base keeps it in memory.
    virtual bool isPasswordMarkedSet() const { return m_markedSet; }
    virtual void setPasswordMarkedSet(bool set) { m_markedSet = set; }

private:
    bool m_markedSet = false;
};
