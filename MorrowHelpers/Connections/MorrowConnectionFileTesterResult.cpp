/*
 * Stores the finding as given, without touching the file or checking that the flags, status and
 * error agree.
 */
#include "MorrowConnectionFileTesterResult.h"

MorrowConnectionFileTesterResult::MorrowConnectionFileTesterResult(QString path, bool exists, bool canRead,
                                                                   MorrowConnectionResultStatus resultStatus, QBError error)
    : m_filePath(std::move(path))
    , m_exists(exists)
    , m_canRead(canRead)
    , m_error(std::move(error))
    , m_connectionResultStatus(resultStatus)
{
}
