#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

#include <QList>
#include <QStringList>

#include <optional>

// Views, functions and procedures: always dropped and created again, or a
// failure comment alone when the definition cannot be read. Routines load in
// their own sql_mode; views keep their algorithm, security and check option.
class MORROWMYSQLCORE_EXPORT MySQLExportRoutineLogic : public MorrowExportObjectLogic {
public:
    enum class Kind { View, Function, Procedure };
    MySQLExportRoutineLogic(Kind kind, const QStringList& path, ProgressBlock progressBlock,
                            std::shared_ptr<MorrowDBC> dbc);
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    // The SQL with every back-quoted name of the database, when it qualifies
    // another name, left unqualified: a view read back into another
    // database then reads the tables there.
    static QString withoutDatabaseQualifier(const QString& sql, const QString& database);
    // The statements between SET lines that load them in the sql_mode they
    // were created in and give the script its own mode back; as they are
    // when no mode was read.
    static QString inSqlMode(const QString& statements, const std::optional<QString>& mode);
    // The statements between SET lines that load them under the character
    // set and collation of the session they were made in, as the dump tool
    // does, and give the script its own back; as they are when none was
    // read, or a name is no plain word. Where the client character set is no
    // UTF-8 one and the text is not plain ASCII, only the collation is set:
    // the script's UTF-8 bytes would be read in that character set.
    static QString inCharacterSet(const QString& statements, const QString& characterSetClient,
                                  const QString& collationConnection);
    // The view's CREATE text with the algorithm, definer (in a versioned
    // comment, "user@host" as information_schema gives it), security and
    // check option it was made with.
    static QString withViewAttributes(const QString& create, const QString& algorithm, const QString& security,
                                      const QString& checkOption, const QString& definer = QString());

    // Every pair of back-quoted names joined by a point outside the
    // strings: a database and its object, or an alias and its column.
    static QList<QStringList> qualifiedNames(const QString& sql);

    // A view and the objects of other databases it uses.
    struct ForeignUse {
        QStringList view;
        QList<QStringList> objects;
    };
    // The views of the connection's database that use objects of other
    // databases, in name order.
    static QList<ForeignUse> viewsUsingOtherDatabases(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    // The objects of databases other than the database that the definitions
    // name, as the catalogue knows them.
    static QList<QStringList> objectsOfOtherDatabases(const std::shared_ptr<MorrowDBC>& dbc, const QString& database,
                                                      const QStringList& definitions, QBError* error);
    // The view's CREATE run only where every object it needs exists, so the
    // script goes on elsewhere; as it is when it needs none of those.
    QString madeWhereItsObjectsExist(const QString& create, const QList<QStringList>& objects) const;

    const Kind m_kind;
    const QStringList m_path;
    const ProgressBlock m_progressBlock;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
