#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Export/MorrowExportObjectLogic.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateTableQueryLoader.h>

#include <QStringList>

#include <optional>

class MorrowDatabaseClient;
class MorrowExportObjectSettings;
class QBError;

// A sequence no column's default and no identity uses: its DROP and CREATE
// (with its options) as the settings ask, and, with the rows, the value it
// is at, so the copy hands out what the original would next.
class MORROWPOSTGRESCORE_EXPORT PostgresExportSequenceLogic : public MorrowExportObjectLogic {
public:
    PostgresExportSequenceLogic(const QStringList& sequencePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                                std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

    // The setval statement that puts a copy of the sequence [schema, name]
    // where it is: its value and whether that value was handed out yet, read
    // from the sequence itself. Nothing, with the error, when it cannot be read.
    // A value the run's read of every sequence found handed out is taken as
    // it is: no read of the sequence.
    static std::optional<QString> valueStatement(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& dbc,
                                                 const QStringList& sequencePath, QBError* error,
                                                 const std::optional<QString>& handedOut = std::nullopt);
    // The last value the sequence [schema, name] handed out, from the run's
    // read of every sequence in its snapshot (made after the snapshot, so
    // past every row the run copies); nothing when the run has none, or the
    // sequence handed out none yet (its own read tells where it stands).
    static std::optional<QString> handedOutValue(const std::shared_ptr<MorrowExportObjectSettings>& settings,
                                                 const QStringList& sequencePath);

private:
    // From the options read for every sequence of the run when given.
    QString createStatement(MorrowDatabaseClient& client, const std::optional<PostgresScriptCreateTableQueryLoader::Rows>& options,
                            QBError* error) const;

    QStringList m_sequencePath;
    std::shared_ptr<MorrowExportObjectSettings> m_exportSettings;
    std::shared_ptr<MorrowDBC> m_dbc;
};
