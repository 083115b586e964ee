#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// What the library's files of this concern share.
namespace MySQLScriptObjectQueryLoaders {
// The version of the comment a routine's kept DEFINER goes in, as the dump tool writes it.
inline constexpr int routineDefinerVersion = 50020;

// DELIMITER $$, the drop of the routine ending " $$", its CREATE ending
// " $$", DELIMITER ;; the empty text for an empty CREATE. The CREATE's
// DEFINER is left out, or kept in a versioned comment.
QString routineModifyScript(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                            const QString& identifier, QBError* error, bool keepDefiner = false);

// The routine's CREATE between DELIMITER lines; the empty text for an empty
// CREATE.
QString routineCreateScript(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                            const QString& identifier, QBError* error);

// A loader's answer: nothing after an error.
std::optional<QString> routineLoadResult(const QString& script, const QBError& loadError, QBError* error);
} // namespace MySQLScriptObjectQueryLoaders
