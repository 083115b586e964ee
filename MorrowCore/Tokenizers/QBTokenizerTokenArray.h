#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>
#include <QBCore/Tokenizer/QBTokenizerToken.h>

#include <QList>
#include <QString>

#include <functional>

// The ordered tokens the incremental highlighter keeps for a text. Besides
// the list operations it can drop a run of tokens that an edit invalidated
// by position rather than by searching for each one. Tokens compare by
// identity.
class MORROWCORE_EXPORT QBTokenizerTokenArray {
public:
    // Binary-search options, as the platform's sorted-range search takes them.
    enum SearchOption : quint64 {
        SearchFirstEqual = 1 << 8,
        SearchLastEqual = 1 << 9,
        SearchInsertionIndex = 1 << 10,
    };
    // Negative, zero or positive, as the first token sorts before, with or
    // after the second.
    using Comparator = std::function<int(const QBTokenizerTokenPointer&, const QBTokenizerTokenPointer&)>;

    QBTokenizerTokenArray() = default;
    explicit QBTokenizerTokenArray(const QList<QBTokenizerTokenPointer>& tokens);

    QBTokenizerTokenPointer objectAtIndexedSubscript(qint64 index) const { return m_tokens.at(index); }
    void setObject(const QBTokenizerTokenPointer& token, qint64 index);
    qint64 count() const { return m_tokens.size(); }
    void insertObject(const QBTokenizerTokenPointer& token, qint64 index) { m_tokens.insert(index, token); }
    // Removes every occurrence.
    void removeObject(const QBTokenizerTokenPointer& token) { m_tokens.removeAll(token); }
    void removeAllObjects() { m_tokens.clear(); }
    void removeLastObject();
    void removeObjectsInRange(QBRange range) { m_tokens.remove(range.location, range.length); }
    // Null when the list is empty.
    QBTokenizerTokenPointer firstObject() const;
    QBTokenizerTokenPointer lastObject() const;
    // The index of the token within a sorted range, or QBNotFound; with
    // SearchInsertionIndex, where it would go.
    qint64 indexOfObject(const QBTokenizerTokenPointer& token, QBRange range, quint64 options,
                         const Comparator& comparator) const;
    QList<QBTokenizerTokenPointer> subarrayWithRange(QBRange range) const { return m_tokens.mid(range.location, range.length); }
    const QList<QBTokenizerTokenPointer>& tokens() const { return m_tokens; }

    void addObjectsFromArray(const QList<QBTokenizerTokenPointer>& tokens);
    // Inserts the tokens as one block starting at the index.
    void insertObjects(const QList<QBTokenizerTokenPointer>& tokens, qint64 index);
    // Removes every token from the index on; QBNotFound does nothing.
    void removeFromIndex(qint64 index);
    // Removes a run of consecutive entries, found by the given tokens'
    // positions; they must still carry the ranges they had in the list.
    void removeObjectsInArray(const QList<QBTokenizerTokenPointer>& tokens);

    // Every token starts and ends strictly after the one before it.
    bool isSorted() const;
    // Every token starts exactly where the one before it ends.
    static bool isSequential(const QList<QBTokenizerTokenPointer>& tokens);
    bool validateRange() const { return true; }
    QString description() const;

private:
    qint64 firstIndexAtOrAfter(qint64 location) const;

    QList<QBTokenizerTokenPointer> m_tokens;
};
