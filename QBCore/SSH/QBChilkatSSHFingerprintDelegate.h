#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QStringList>

class QBChilkatSSHTunnelHelper;

// The process-wide store of the host-key fingerprints the user trusted; the
// database client core installs one with QBChilkatSSHTunnelHelper::setFingerprintDelegate.
// Asked from connecting threads, possibly several at once.
class QBCORE_EXPORT QBChilkatSSHFingerprintDelegate {
public:
    virtual ~QBChilkatSSHFingerprintDelegate();

    // The trusted fingerprints of the host and port; empty when none.
    virtual QStringList SSHTunnelKeysForHost(QBChilkatSSHTunnelHelper& tunnel, const QString& host, quint64 port) = 0;
};
