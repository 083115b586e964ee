#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reads readable messages out of the XML form of a kit failure.
class QBCORE_EXPORT QBChilkatErrorHelper {
public:
    // The first message of errorMessagesFromXML with the tag "error"; null when there is none.
    static QString errorMessageFromXML(const QString& xml);
    // The trimmed, non-empty contents of the elements with the tag in document
    // order; an element saying only "Failed." stands for the one after it.
    // Nothing when the XML does not load.
    static std::optional<QStringList> errorMessagesFromXML(const QString& xml, const QString& errorTag);
};
