/*
 * Compares two texts by code point with the dtl library and turns its per-element edit script into
 * runs of equal, deleted and inserted text. The other functions go the opposite way and join those
 * runs into the merged, first or second text. They rely on the entries staying in the order diff()
 * gave them.
 */
#include "Diff/MorrowTextDiff.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <dtl/dtl.hpp>

#include <vector>

namespace {

// Code points, so a surrogate pair is never split between two entries.
std::vector<char32_t> codePoints(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return std::vector<char32_t>(ucs4.cbegin(), ucs4.cend());
}

// Anything that is neither a deletion nor an addition, that is dtl's common elements, counts as
// equal.
MorrowDiffEntry::Operation operationOf(dtl::edit_t type)
{
    switch (type) {
    case dtl::SES_DELETE:
        return MorrowDiffEntry::Delete;
    case dtl::SES_ADD:
        return MorrowDiffEntry::Insert;
    default:
        return MorrowDiffEntry::Equal;
    }
}

} // namespace

namespace MorrowTextDiff {

std::optional<QList<MorrowDiffEntry>> diff(const QString& first, const QString& second)
{
    // Null and empty differ here: an empty but non-null first text against "abc" is valid and
    // gives one Insert entry.
    if (first.isNull() || second.isNull()) {
        QBLog(QStringLiteral("Text diff asked for a missing text."));
        return std::nullopt;
    }
    QList<MorrowDiffEntry> entries;
    if (first == second) {
        if (!first.isEmpty())
            entries.append({MorrowDiffEntry::Equal, first});
        return entries;
    }

    using Sequence = std::vector<char32_t>;
    // Whatever order the engine gives deletions and insertions in, the gathering below puts the
    // deletions first.
    dtl::Diff<char32_t, Sequence> engine(codePoints(first), codePoints(second), true);
    engine.compose();

    // Runs of one kind; deletions and insertions of one changed stretch are
    // gathered so that the deletions come first.
    std::vector<char32_t> run;
    MorrowDiffEntry::Operation runOperation = MorrowDiffEntry::Equal;
    std::vector<char32_t> deleted, inserted;
    const auto flushRun = [&] {
        if (!run.empty())
            entries.append({runOperation, QString::fromUcs4(run.data(), qsizetype(run.size()))});
        run.clear();
    };
    // Emits at most one Delete and one Insert for a changed stretch, skipping an empty side, so no
    // entry has an empty text.
    const auto flushChange = [&] {
        if (!deleted.empty())
            entries.append({MorrowDiffEntry::Delete, QString::fromUcs4(deleted.data(), qsizetype(deleted.size()))});
        if (!inserted.empty())
            entries.append({MorrowDiffEntry::Insert, QString::fromUcs4(inserted.data(), qsizetype(inserted.size()))});
        deleted.clear();
        inserted.clear();
    };
    // Going from "cat" to "cut", "c" is held as a run until the deleted "a" flushes it; "a" and
    // "u" are then held until the equal "t" flushes them. The result is Equal "c", Delete "a",
    // Insert "u", Equal "t".
    for (const auto& [element, info] : engine.getSes().getSequence()) {
        const MorrowDiffEntry::Operation operation = operationOf(info.type);
        if (operation == MorrowDiffEntry::Equal) {
            flushChange();
            runOperation = MorrowDiffEntry::Equal;
            run.push_back(element);
        } else {
            flushRun();
            (operation == MorrowDiffEntry::Delete ? deleted : inserted).push_back(element);
        }
    }
    // The last stretch has no successor to flush it. Each branch above empties the other's buffer,
    // so only one of these two calls has something to emit.
    flushChange();
    flushRun();
    return entries;
}

// For "cat" and "cut" this gives "caut", with deleted and inserted text side by side.
QString mergedText(const QList<MorrowDiffEntry>& entries)
{
    QString text;
    for (const MorrowDiffEntry& entry : entries)
        text += entry.text;
    return text;
}

// Leaving out the insertions gives back "cat" in the same example.
QString firstText(const QList<MorrowDiffEntry>& entries)
{
    QString text;
    for (const MorrowDiffEntry& entry : entries)
        if (entry.operation != MorrowDiffEntry::Insert)
            text += entry.text;
    return text;
}

// Leaving out the deletions gives back "cut".
QString secondText(const QList<MorrowDiffEntry>& entries)
{
    QString text;
    for (const MorrowDiffEntry& entry : entries)
        if (entry.operation != MorrowDiffEntry::Delete)
            text += entry.text;
    return text;
}

} // namespace MorrowTextDiff
