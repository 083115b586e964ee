#pragma once

#include <MorrowPostgresCore/Scripts/PostgresScriptSupport.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

#include <QString>
#include <QStringList>

class QBError;

// What the object script loaders share.
namespace PostgresScriptObjectQueryLoaders {
QString objectScriptSchemaAndName(const PostgresDetailsPointer& dbc, const QStringList& path);

// Column 0 of every row run through the pool, appended; the failure text of
// the kind when the query cannot run.
QString objectScriptDefinition(const PostgresDetailsPointer& dbc, const QString& title, const PostgresScript::Values& values,
                               const QString& kind, const QString& identifier, QBError* error);

PostgresScript::Values objectScriptViewValues(const QStringList& path);

// CREATE OR REPLACE of a plain view, written as `name`, with its options and
// its check option; the failure text of a view when its definition cannot be read.
QString objectScriptViewCreate(const PostgresDetailsPointer& dbc, const QStringList& path, const QString& name,
                               const QString& identifier, QBError* error);

QString objectScriptMaterializedCreate(const QStringList& path, const PostgresDetailsPointer& dbc,
                                       const QString& identifier, QBError* error);
} // namespace PostgresScriptObjectQueryLoaders
