// The forms of the rules in the spellings a pattern of one spelling misses.
#include "./../Clean/CleanSignals.h"
#include "Planted/../Clean/CleanForms.h"

#include <QHash>
#include <QRunnable>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent>

namespace { bool plantedWarnedOnce = false; }

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n';
}

// Accents folded by a table of its own.
const QHash<QChar, QChar> kPlantedFolding = {
    {u'à', u'a'}, {u'á', u'a'}, {u'é', u'e'}, {u'è', u'e'}, {u'ü', u'u'},
};

} // namespace

void plantedSpellingsStart(QThreadPool& plantedPool, const QString& text)
{
    // Work on a pool of its own through QtConcurrent, and a runnable started bare.
    QtConcurrent::run(&plantedPool, [text] { return text.size(); });
    plantedPool.start(QRunnable::create([text] { (void)text; }));
}

bool plantedSpellingsOrdered(const QVariant& left, const QVariant& right)
{
    const bool byValue = left.value<double>() < right.value<double>();
    const bool byCast = qvariant_cast<double>(left) > qvariant_cast<double>(right);
    const double low = left.toFloat();
    return byValue && byCast && low < right.value<double>();
}

// An error's text handed back through a reference, by its name and by its use.
bool plantedSpellingsParse(const QString& text, QString& error);

bool plantedSpellingsCheck(const QString& text, QString& message)
{
    if (text.isEmpty()) {
        message = QStringLiteral("empty");
        return false;
    }
    return true;
}

QString plantedSpellingsTitle(const QString& object, int count)
{
    // A text of another name substituted first.
    return QStringLiteral("%1 (%2)").arg(object).arg(count);
}

QString plantedSpellingsFolded(const QString& text)
{
    const auto form = QString::NormalizationForm_D;
    QString folded;
    for (const QChar c : text.normalized(form)) {
        if (c.category() != QChar::Mark_NonSpacing && !isLineBreak(c))
            folded.append(kPlantedFolding.value(c, c));
    }
    return folded;
}

QString plantedSpellingsFilled(QString text, const QString& key, const QString& value)
{
    // A placeholder built by hand, held first or in place.
    const QString placeholder = u'{' + key + u'}';
    text.replace(placeholder, value);
    return text.replace(QLatin1Char('{') + key + QLatin1Char('}'), value);
}

bool plantedSpellingsWarned()
{
    return plantedWarnedOnce;
}
