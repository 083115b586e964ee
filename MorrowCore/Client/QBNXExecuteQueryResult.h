#pragma once

#include <QBCore/Platform/QBError.h>

// The outcome of one pool run, handed to the pool's completion block.
class QBNXExecuteQueryResult {
public:
    QBNXExecuteQueryResult(bool success, const QBError& error) : m_success(success), m_error(error) {}
    bool success() const { return m_success; }
    const QBError& error() const { return m_error; }

private:
    bool m_success;
    QBError m_error;
};
