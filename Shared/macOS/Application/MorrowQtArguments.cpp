/*
 * Builds a one-entry argv that points into a byte array the object owns, so the pointer lives as
 * long as the object.
 */
#include "MorrowQtArguments.h"

MorrowQtArguments::MorrowQtArguments(const char* programName)
    : m_programName(programName && *programName ? QByteArray(programName) : QByteArrayLiteral("morrow-bench"))
{
    m_argv[0] = m_programName.data();
}

QStringList MorrowQtArguments::arguments() const
{
    QStringList list;
    for (int i = 0; i < m_argc; ++i)
        list.append(QString::fromLocal8Bit(m_argv[i]));
    return list;
}
