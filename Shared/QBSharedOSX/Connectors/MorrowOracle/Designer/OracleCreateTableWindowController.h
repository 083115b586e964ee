#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Windows/MorrowSchemaCreateTableWindowController.h>

#include <QStringList>

class MorrowEscapingProtocol;
class QBError;

// The sheet that creates the Oracle table an import goes into: the user
// names the table and its schema (empty: the user's default schema from the
// schema cache or the server, shown as the placeholder). Names that are not
// letters, marks, digits and "_" are refused, and CREATE TABLE runs with the
// import's column definitions, each a name, one of the types the import
// proposes and an optional NULL rule (a definition of any other form is
// refused before anything is sent). Both names are upper-cased as Oracle
// folds them. Ends with 1 once the table exists, 0 on Cancel.
class MORROWORACLE_EXPORT OracleCreateTableWindowController : public MorrowSchemaCreateTableWindowController {
    Q_OBJECT

public:
    static inline const QString invalidNamesMessage = QStringLiteral("The specified schema or table name is invalid.");

    explicit OracleCreateTableWindowController(QWidget* parent = nullptr);
    ~OracleCreateTableWindowController() override;

    // [schema, table] or [table] without a schema; each upper-cased unless quoted.
    QStringList createdTablePath() const override;

    // Letters, marks and digits of any script and "_"; empty is valid.
    static bool isValidName(const QString& name);
    // Whether a column definition is a name, an import type and a NULL rule.
    static bool isValidColumnDefinition(const QString& definition);
    // The default columns as definitions.
    QStringList columnDefinitions() const;
    // The statement for the path; empty with the error when a definition is refused.
    static QString createStatement(const QStringList& tablePath, const QStringList& columnDefinitions,
                                   const MorrowEscapingProtocol& escaper, QBError* error = nullptr);

    void onAccept() override;

protected:
    // The first of the connection's cached default schemas.
    std::optional<QString> cachedDefaultSchema() const override;
};
