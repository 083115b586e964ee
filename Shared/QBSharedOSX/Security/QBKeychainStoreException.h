#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>

#include <QException>

// Thrown by a keychain-backed store when the keychain answers with an error
// other than "no such item".
class QBSHARED_EXPORT QBKeychainStoreException : public QException {
public:
    explicit QBKeychainStoreException(QBError error) : m_error(std::move(error)), m_what(m_error.localizedDescription().toUtf8()) {}
    void raise() const override { throw *this; }
    QBKeychainStoreException* clone() const override { return new QBKeychainStoreException(*this); }
    const char* what() const noexcept override { return m_what.constData(); }
    const QBError& error() const { return m_error; }

private:
    QBError m_error;
    QByteArray m_what;
};
