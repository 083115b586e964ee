#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;

// The table designer's models; each keeps its edits in its modified version.
template <typename Model>
using PostgresModifiedVersion = MorrowModifiedVersion<Model>;

// What the library's files of this concern share.
namespace PostgresDesignerModels {
// Absent and empty texts compare equal.
bool designerSameText(const QString& a, const QString& b);

// Whether a model still differs from the loaded one once it carries the
// loaded comment: a comment-only change needs no re-creation.
template <typename Model>
bool designerNeedsRecreate(const Model& model, const Model* loaded)
{
    if (!loaded || model.comment == loaded->comment)
        return true;
    auto withLoadedComment = model.copy();
    withLoadedComment->comment = loaded->comment;
    return !(*withLoadedComment == *loaded);
}
} // namespace PostgresDesignerModels
