// Second ways of what has one way, each spelt as a newcomer might.
#include <QBCore/Logging/QBLogHelper.h>
#include <QIcon>
#include <QPixmap>
#include <QSet>
#include <QSettings>
#include <QTextStream>
#include <QThreadPool>

#include <cstdio>
#include <iostream>

#define PLANTED_FORMS_LOG(text) QBLog(text)
// The do/while (0) makes a call one statement, so it fits an unbraced if with an else after it.
#define PLANTED_FORMS_TRACE(...) \
    do { \
        QBLog(__VA_ARGS__); \
    } while (0)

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
    std::fprintf(stderr, "planted %s\n", qPrintable(name));
    QMessageLogger(__FILE__, __LINE__, nullptr).warning() << name;
    PLANTED_FORMS_LOG(name);
    auto note = [](const QString& text) { QBLog(text); };

    // KD splits letters from their marks but drops none: é becomes e followed by U+0301.
    const QString folded = name.normalized(QString::NormalizationForm_KD);
    QSettings settings;

    const QIcon icon(QStringLiteral(":/images/planted.png"));
    QPixmap badge(":/images/badge.png");
    const QIcon held = QIcon(kPlantedFormsIcon);
    QIcon themed;
    themed.addFile(kPlantedFormsIcon);

    pool.start([name] { plantedFormsLog(name); });
    // Capturing a const reference by value makes a const copy, so the std::move below copies the
    // text and work still holds it for the last tryStart.
    auto work = [name] { plantedFormsLog(name); };
    pool.start(work);
    QThreadPool::globalInstance()->start(std::move(work));
    // tryStart runs the work only if a thread is free at once; otherwise it returns false and
    // queues nothing.
    pool.tryStart([name] { plantedFormsLog(name); });
    pool.tryStart(work);

    // Both sides become doubles: a text that is no number counts as 0, and whole numbers beyond
    // 2^53 can compare equal, as 9007199254740993 and 9007199254740992 do.
    const bool ordered = left.toDouble() < right.toDouble();
    const double low = left.toDouble();
    const double high = right.toDouble();
    // Equal values pass the first test and fail the second: 3 and 3 give false, as for ordered.
    const bool held = low <= high && low < right.toDouble();
    // Built on the first call and kept for later ones; a type outside these three, such as UInt,
    // makes isNumber false.
    static const QSet<int> numberTypes = {QMetaType::Int, QMetaType::LongLong, QMetaType::Double};
    const bool isNumber = numberTypes.contains(left.typeId()) && ordered && held;

    const QString title = QString("%1.%2").arg(name).arg(isNumber);
    const QString comment = QStringLiteral("-- %1\n").arg(name);
    const QString block = "/* " + name;
    note(title + comment + block + folded + plantedFormsTrimmed(name));
}

bool plantedFormsRead(const QString& path, QString* errorMessage = nullptr);
bool plantedFormsWrite(const QString& path, QString* error);
bool plantedFormsMove(const QString& path, QString* failure);
bool plantedFormsRemove(const QString& path, QString* why = nullptr);

// Sets message only when path is empty, so that case needs a valid pointer; on success it stays
// untouched.
bool plantedFormsCopy(const QString& path, QString* message)
{
    if (path.isEmpty()) {
        *message = QObject::tr("No file to copy.");
        return false;
    }
    return true;
}

// Marks dropped by decomposing each character.
QString plantedFormsUnaccented(const QString& text)
{
    QString plain;
    for (const QChar c : text) {
        const QString parts = c.decomposition();
        // An empty decomposition means the character stands for itself; otherwise the first code
        // unit is kept: é gives e and U+0301, so e stays.
        plain += parts.isEmpty() ? QString(c) : parts.left(1);
    }
    return plain;
}

QIcon plantedFormsIcon(QTabBar* tabs, const QString& name)
{
    // Theme icons without their fallback.
    tabs->addTab(QIcon::fromTheme(QStringLiteral("document-preview")), name);
    return QIcon::fromTheme(name);
}

int plantedFormsMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Written while the application runs: logging, however early it is connected.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { std::fputs("quitting\n", stderr); });
    // aboutToQuit fires inside exec(), so its line is written before this returns.
    return application.exec();
}
