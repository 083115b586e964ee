#pragma once

#include <MorrowCore/Highlighting/QBHighlightable.h>
#include "MorrowCoreExport.h"

#include <QBCore/Text/QBStyledText.h>

#include <memory>

// Draws on styled text: printed and previewed copies of an editor's text.
// The text is not kept alive; once it is gone every operation does nothing.
class MORROWCORE_EXPORT QBHighlightableAttributedString : public QBHighlightable {
public:
    explicit QBHighlightableAttributedString(const std::shared_ptr<QBStyledText>& string);

    void beginEditing() override {}
    void endEditing() override {}
    qint64 length() const override;
    void addAttribute(int name, const QVariant& value, QBRange range) override;
    void removeAttribute(int name, QBRange range) override;
    QString substringWithRange(QBRange range) const override;
    QBRange rangeOfString(const QString& string, int options, QBRange range) const override;

private:
    std::weak_ptr<QBStyledText> m_internalString;
};
