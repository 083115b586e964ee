// Second ways of what has one way, each spelt as a newcomer might.
#include <QBCore/Logging/QBLogHelper.h>
#include <QIcon>
#include <QPixmap>
#include <QSet>
#include <QSettings>
#include <QTextStream>
#include <QThreadPool>

#include <iostream>

namespace {

const QString kPlantedFormsIcon = QStringLiteral(":/images/planted.svg");

void plantedFormsLog(const QString& message)
{
    QBLog(message);
}

QString plantedFormsTrimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace

void plantedForms(QThreadPool& pool, const QVariant& left, const QVariant& right, const QString& name)
{
    qDebug() << "planted";
    qCWarning(plantedCategory) << name;
    QBLogHelper::sharedInstance().logMessage(name);
    QTextStream(stderr) << name << Qt::endl;
    QTextStream errors(stderr);
    std::cerr << "planted" << std::endl;
    auto note = [](const QString& text) { QBLog(text); };

    const QString folded = name.normalized(QString::NormalizationForm_KD);
    QSettings settings;

    const QIcon icon(QStringLiteral(":/images/planted.png"));
    QPixmap badge(":/images/badge.png");
    const QIcon held = QIcon(kPlantedFormsIcon);
    QIcon themed;
    themed.addFile(kPlantedFormsIcon);

    pool.start([name] { plantedFormsLog(name); });
    auto work = [name] { plantedFormsLog(name); };
    pool.start(work);
    QThreadPool::globalInstance()->start(std::move(work));

    const bool ordered = left.toDouble() < right.toDouble();
    static const QSet<int> numberTypes = {QMetaType::Int, QMetaType::LongLong, QMetaType::Double};
    const bool isNumber = numberTypes.contains(left.typeId()) && ordered;

    const QString title = QString("%1.%2").arg(name).arg(isNumber);
    const QString comment = QStringLiteral("-- %1\n").arg(name);
    const QString block = "/* " + name;
    note(title + comment + block + folded + plantedFormsTrimmed(name));
}

bool plantedFormsRead(const QString& path, QString* errorMessage = nullptr);
bool plantedFormsWrite(const QString& path, QString* error);

QIcon plantedFormsIcon(QTabBar* tabs, const QString& name)
{
    // Theme icons without their fallback.
    tabs->addTab(QIcon::fromTheme(QStringLiteral("document-preview")), name);
    return QIcon::fromTheme(name);
}
