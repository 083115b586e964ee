#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

#include <memory>

class QBError;

// What the background tester found for one saved connection.
enum class MorrowConnectionResultStatus : qint64 {
    // Not tested yet, or (server) the test ended without an address and without an error.
    undetermined = 0,
    // The port accepted a connection / the file exists and can be read.
    online = 1,
    // The address was found but the port did not accept or the test failed
    // after it / the file exists but cannot be read.
    partial = 2,
    // The test failed before any address was found / the file does not exist.
    offline = 3,
};

// The image the connection list shows beside a connection with the status;
// values outside the enumeration show as undetermined.
MORROWHELPERS_EXPORT QString MorrowConnectionResultStatusImageName(MorrowConnectionResultStatus status);

// One result of the connection tester.
class MORROWHELPERS_EXPORT MorrowConnectionTestResultProtocol {
public:
    virtual ~MorrowConnectionTestResultProtocol();
    // The error of the test; a null error when there was none.
    virtual QBError error() const = 0;
    virtual MorrowConnectionResultStatus connectionResultStatus() const = 0;
    // What the list shows in the address column.
    virtual QString hostDisplay() const = 0;
    // Forgets the finding.
    virtual void clear() = 0;
};

using MorrowConnectionTestResultPtr = std::shared_ptr<MorrowConnectionTestResultProtocol>;
