/*
 * Maps a test status to the name of its list image.
 */
#include "MorrowConnectionTestResultProtocol.h"

MorrowConnectionTestResultProtocol::~MorrowConnectionTestResultProtocol() = default;

QString MorrowConnectionResultStatusImageName(MorrowConnectionResultStatus status)
{
    // There is no default label, so compilers can warn when a new status lacks a case;
    // undetermined and out-of-range values both reach the final return.
    switch (status) {
    case MorrowConnectionResultStatus::online:
        return QStringLiteral("ConnectionWindowStatusOnline");
    case MorrowConnectionResultStatus::partial:
        return QStringLiteral("ConnectionWindowStatusPartial");
    case MorrowConnectionResultStatus::offline:
        return QStringLiteral("ConnectionWindowStatusOffline");
    case MorrowConnectionResultStatus::undetermined:
        break;
    }
    return QStringLiteral("ConnectionWindowStatusUnknown");
}
