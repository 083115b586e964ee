#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <functional>
#include <memory>

class QBChilkatSSHTunnelHelper;
class QBError;

// Lets every client of one connection share one SSH tunnel: a live tunnel is
// handed out again for the same identifier, anything else is replaced.
class QBCORE_EXPORT QBSSHTunnelPool {
public:
    // Fills a new tunnel's settings and connects it; its result is not consulted.
    using Initializer = std::function<bool(QBChilkatSSHTunnelHelper& tunnel, QBError* error)>;

    // The pooled live tunnel of the identifier, else a new one run through the
    // initializer (outside the pool's lock) and pooled, also when its connect
    // failed: the caller checks isConnected and isAccepting. Never null. An
    // empty identifier never reuses and never stores.
    static std::shared_ptr<QBChilkatSSHTunnelHelper> tunnelHelperForIdentifier(const QString& identifier,
                                                                              const Initializer& initializeTunnel,
                                                                              QBError* error = nullptr);
    // A new tunnel the pool does not keep.
    static std::shared_ptr<QBChilkatSSHTunnelHelper> tunnelHelperWithoutPool(const Initializer& initializeTunnel,
                                                                            QBError* error = nullptr);
    // Disconnects and forgets every pooled tunnel; holders keep closed objects.
    static void disconnectAll();
};
