/*
 * Gathers tokens by casting itself sideways to QBTokenizerEnumerator, the second base of a
 * tokenizer that can walk, and running that walk once.
 */
#include "QBTokenizer.h"

#include "Tokenizer/QBTokenizerEnumerator.h"
#include "Utilities/QBMustBeOverridden.h"

QBTokenizer::~QBTokenizer() = default;

QList<QBTokenizerTokenPointer> QBTokenizer::allTokens()
{
    auto* enumerator = dynamic_cast<QBTokenizerEnumerator*>(this);
    if (!enumerator)
        QB_MUST_BE_OVERRIDDEN("allTokens");
    QList<QBTokenizerTokenPointer> tokens;
    enumerator->enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer& token, quint64, bool&) {
        // Keeping the pointer shares ownership, so the token outlives the walk.
        tokens.append(token);
    });
    return tokens;
}
