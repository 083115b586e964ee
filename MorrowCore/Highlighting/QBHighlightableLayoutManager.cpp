/*
 * Passes highlighting on to an editor's temporary attributes and reads the text from the document
 * behind them. The pointer turns null when that object is destroyed, so each operation tests it
 * before use.
 */
#include "Highlighting/QBHighlightableLayoutManager.h"

#include "Highlighting/QBTemporaryAttributes.h"
#include "Highlighting/QBTextDocumentString.h"

QBHighlightableLayoutManager::QBHighlightableLayoutManager(QBTemporaryAttributes* layoutManager)
    : m_internalLayoutManager(layoutManager)
{
}

void QBHighlightableLayoutManager::beginEditing()
{
    // Begin and end are passed on as a pair, so a caller has to match each beginEditing with an
    // endEditing.
    if (m_internalLayoutManager)
        m_internalLayoutManager->beginEditing();
}

void QBHighlightableLayoutManager::endEditing()
{
    if (m_internalLayoutManager)
        m_internalLayoutManager->endEditing();
}

qint64 QBHighlightableLayoutManager::length() const
{
    return m_internalLayoutManager ? QBTextDocumentString::length(m_internalLayoutManager->document()) : 0;
}

void QBHighlightableLayoutManager::addAttribute(int name, const QVariant& value, QBRange range)
{
    if (!m_internalLayoutManager)
        return;
    // This format replaces what the range had, so a second attribute set on the same range pushes
    // out the first.
    QTextCharFormat format;
    format.setProperty(name, value);
    // Error marks are not colours: recolouring a range keeps them.
    m_internalLayoutManager->setAttributes(format, range, true);
}

void QBHighlightableLayoutManager::removeAttribute(int name, QBRange range)
{
    // Takes away the named attribute alone, unlike addAttribute, which replaces the others.
    if (m_internalLayoutManager)
        m_internalLayoutManager->removeAttribute(name, range);
}

QString QBHighlightableLayoutManager::substringWithRange(QBRange range) const
{
    return m_internalLayoutManager ? QBTextDocumentString::substring(m_internalLayoutManager->document(), range)
                                   : QString();
}

QBRange QBHighlightableLayoutManager::rangeOfString(const QString& string, int options, QBRange range) const
{
    if (!m_internalLayoutManager)
        return QBRange{QBNotFound, 0};
    // The search runs on the cut-out text, and the range's location turns the hit back into a
    // document position.
    return QBHighlightableSearch(substringWithRange(range), range.location, string, options);
}
