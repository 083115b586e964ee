#pragma once

#include <MorrowCore/Highlighting/QBHighlightable.h>
#include "MorrowCoreExport.h"

#include <QPointer>

class QBTemporaryAttributes;

// Draws on an editor: every attribute is an overlay of the laid-out lines
// (QBTemporaryAttributes), never an edit of the text. Setting an attribute
// replaces every overlay the range had. The document is not kept alive; once
// it is gone every operation does nothing.
class MORROWCORE_EXPORT QBHighlightableLayoutManager : public QBHighlightable {
public:
    explicit QBHighlightableLayoutManager(QBTemporaryAttributes* layoutManager);

    // Overlay changes are laid out once, at endEditing.
    void beginEditing() override;
    void endEditing() override;
    qint64 length() const override;
    void addAttribute(int name, const QVariant& value, QBRange range) override;
    void removeAttribute(int name, QBRange range) override;
    QString substringWithRange(QBRange range) const override;
    QBRange rangeOfString(const QString& string, int options, QBRange range) const override;

private:
    QPointer<QBTemporaryAttributes> m_internalLayoutManager;
};
