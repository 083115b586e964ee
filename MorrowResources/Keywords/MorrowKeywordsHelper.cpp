/*
 * Builds the sorted keyword and function lists of a dialect from JSON resources. The constructor
 * reads a keyword array and a function object, merges the keywords with the shared defaults, and
 * then joins both lists into a third. Every list is sorted first and then stripped of exact
 * duplicates, or the other way round for the joined one.
 */
#include "MorrowKeywordsHelper.h"

#include <QCollator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// A file that cannot be opened or parsed gives a null document, for which isArray and isObject are
// both false, so callers need no separate error path.
QJsonDocument readResource(const QString& name)
{
    QFile file(QStringLiteral(":/MorrowResources/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

QStringList stringsOf(const QJsonArray& array)
{
    QStringList strings;
    strings.reserve(array.size());
    // Entries that are not strings are skipped.
    for (const QJsonValue& value : array) {
        if (value.isString())
            strings.append(value.toString());
    }
    return strings;
}

void sortCaseInsensitive(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// Uses the collation rules of the locale, so the order can differ from sortCaseInsensitive, for
// example around accents and punctuation.
void sortLocalizedCaseInsensitive(QStringList& list)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

// Exact duplicates kept once, first occurrence first.
QStringList orderedSet(const QStringList& list)
{
    QStringList unique;
    unique.reserve(list.size());
    // Comparing neighbours would not do: the sorts treat "Zeta" and "zeta" as equal, so "Zeta",
    // "zeta", "Zeta" can stand in a row.
    QSet<QString> seen;
    seen.reserve(list.size());
    for (const QString& word : list) {
        if (!seen.contains(word)) {
            seen.insert(word);
            unique.append(word);
        }
    }
    return unique;
}

} // namespace

const QStringList& MorrowKeywordsHelper::defaultKeywords()
{
    static const QStringList keywords = [] {
        QStringList list = stringsOf(readResource(QStringLiteral("MorrowKeywords")).array());
        sortCaseInsensitive(list);
        return orderedSet(list);
    }();
    return keywords;
}

MorrowKeywordsHelper::MorrowKeywordsHelper(const QString& keywordsResourceName, const QString& functionsResourceName)
{
    QStringList keywords;
    if (!keywordsResourceName.isEmpty()) {
        const QJsonDocument document = readResource(keywordsResourceName);
        if (document.isArray() && !document.array().isEmpty()) {
            keywords = stringsOf(document.array());
            sortCaseInsensitive(keywords);
        }
    }
    keywords += defaultKeywords();
    sortLocalizedCaseInsensitive(keywords);
    m_keywords = orderedSet(keywords);

    QStringList functions;
    if (!functionsResourceName.isEmpty()) {
        const QJsonDocument document = readResource(functionsResourceName);
        if (document.isObject() && !document.object().isEmpty()) {
            // Only the names count; the values in the object are ignored.
            functions = document.object().keys();
            sortCaseInsensitive(functions);
        }
    }
    m_functions = orderedSet(functions);

    QStringList both = orderedSet(keywords + functions);
    sortLocalizedCaseInsensitive(both);
    m_functionsAndKeywords = both;
}
