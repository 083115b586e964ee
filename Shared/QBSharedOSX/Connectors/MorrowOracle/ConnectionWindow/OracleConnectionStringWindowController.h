#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionStringWindowController.h>

// The sheet in which the user types an Oracle connection descriptor in place
// of the server and SID fields. Accept (Return) checks that the trimmed text
// names a host and an SID or a service name and that its round brackets
// balance, and hands the text back as typed; an empty or blank text is
// always accepted, switching the window back to its fields.
class MORROWORACLE_EXPORT OracleConnectionStringWindowController : public MorrowConnectionStringWindowController {
    Q_OBJECT

public:
    explicit OracleConnectionStringWindowController(const QString& connectionString, QWidget* parent = nullptr);

    std::optional<Problem> problemOfConnectionString(const QString& text) const override;
};
