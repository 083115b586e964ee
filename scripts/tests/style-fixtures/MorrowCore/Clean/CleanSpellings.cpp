// Look-alikes of the spellings the rules refuse, each the one way or no form.
#include "Clean/CleanSignals.h"

#include <QBCore/Concurrency/QBHandedOver.h>
#include <QBCore/Extensions/StringDiacriticFolding.h>

#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <functional>

namespace { bool cleanWarnedOnce = false; }

void cleanSpellingsStart(QThreadPool& pool, std::function<void()> work)
{
    pool.start(std::function<void()>(QBHandedOver::carry(std::move(work))));
}

bool cleanSpellingsOrdered(const QVariant& left, const QVariant& right)
{
    return left.value<int>() < right.value<int>() && left.toInt() < right.toInt();
}

bool cleanSpellingsRead(const QString& error, QString& text)
{
    text = error.trimmed();
    return !text.isEmpty() || cleanWarnedOnce;
}

QString cleanSpellingsTitle(int count, const QString& object)
{
    return QStringLiteral("%1 (%2)").arg(count).arg(object);
}

QString cleanSpellingsFolded(const QString& text)
{
    // Crème brûlée: three letters with marks are no table.
    return QBString::foldedForSearch(text, QString::NormalizationForm_KD) + QStringLiteral("Crème brûlée");
}

QString cleanSpellingsObject(const QString& body)
{
    // Braces around a text, replaced by nothing.
    const QString object = u'{' + body + u'}';
    return object;
}
