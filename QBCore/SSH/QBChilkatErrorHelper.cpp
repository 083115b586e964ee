#include "QBChilkatErrorHelper.h"

#include "Logging/QBLogHelper.h"
#include "SSH/CkoXml.h"

QString QBChilkatErrorHelper::errorMessageFromXML(const QString& xml)
{
    const auto messages = errorMessagesFromXML(xml, QStringLiteral("error"));
    if (!messages || messages->isEmpty())
        return {};
    return messages->first();
}

std::optional<QStringList> QBChilkatErrorHelper::errorMessagesFromXML(const QString& xml, const QString& errorTag)
{
    const QString operation = QStringLiteral("QBChilkatErrorHelper:errorMessagesFromXML");
    CkoXml document;
    if (!document.loadXml(xml)) {
        QBLog(QStringLiteral("%1 - LoadXml failed. %2").arg(operation, document.lastErrorXml()));
        return std::nullopt;
    }
    const CkoXml root = document.getRoot();
    QStringList messages;
    std::optional<CkoXml> element = root.searchForTag(nullptr, errorTag);
    while (element) {
        if (element->content() == u"Failed.") {
            element = root.searchForTag(&*element, errorTag);
            continue;
        }
        const QString message = element->content().trimmed();
        if (!message.isEmpty())
            messages << message;
        element = root.searchForTag(&*element, errorTag);
    }
    QBLog(QStringLiteral("%1. SearchForTag failed. %2.").arg(operation, root.lastErrorText()));
    return messages;
}
