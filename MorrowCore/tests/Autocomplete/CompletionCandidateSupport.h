/*
 * Builds completion engines and their candidate lists for tests that stop short of a full request.
 * The fixture swaps the base fixture's connection for one that can split statements, then lets the
 * base set-up fill the cache and favourites for it. Engines made afterwards read that same
 * connection, and two free helpers turn an entry list into a lookup or an ordered list of texts.
 */
#pragma once

#include "Autocomplete/CompletionRequestSupport.h"

namespace CompletionTest {

// The request fixture over splitting details; `details` is the fixture's `dbc`.
class CompletionCandidateTest : public CompletionRequestTest {
protected:
    void SetUp() override
    {
        // The swap must come before the base set-up, which files the cache under the connection id
        // and database that dbc has at that moment.
        details = std::make_shared<SplittingCompletionDBC>(script);
        details->setConnectionId(uniqueId());
        details->setHost(QStringLiteral("dbhost"));
        details->setUsername(QStringLiteral("alice"));
        details->setDatabase(QStringLiteral("shop"));
        dbc = details;
        CompletionRequestTest::SetUp();
    }

    // An engine set up as a request leaves it for the text with "|" as the caret.
    std::shared_ptr<QBTextViewCompletionDelegateHelperLogic> engineFor(const QString& textWithCaret)
    {
        QString text = textWithCaret;
        const qsizetype caret = text.indexOf(QLatin1Char('|'));
        if (caret >= 0)
            text.remove(caret, 1);
        auto engine = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(dbc, true);
        engine->setTargetString(text);
        // Without a "|" the caret goes to the end of the text; "sel|ect" gives "select" with the
        // caret at 3.
        engine->setSelectionRange(QBRange{caret < 0 ? text.size() : caret, 0});
        engine->setCurrentQueryRange(QBRange{0, text.size()});
        engine->setAutocompleteKeywords(engine->fixPartialKeywords(engine->keywords()));
        return engine;
    }

    std::shared_ptr<SplittingCompletionDBC> details;
};

// The candidates by their text.
inline QHash<QString, QBAutocompleteWindowEntryPtr> byText(const QBAutocompleteWindowEntryList& entries)
{
    // Entries with equal text collapse to the last one; textsOf keeps duplicates and their order.
    QHash<QString, QBAutocompleteWindowEntryPtr> result;
    for (const QBAutocompleteWindowEntryPtr& entry : entries)
        result.insert(entry->autocompleteEntry()->text(), entry);
    return result;
}

inline QStringList textsOf(const QBAutocompleteWindowEntryList& entries)
{
    QStringList texts;
    for (const QBAutocompleteWindowEntryPtr& entry : entries)
        texts.append(entry->autocompleteEntry()->text());
    return texts;
}

} // namespace CompletionTest
