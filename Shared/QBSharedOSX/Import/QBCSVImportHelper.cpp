#include "QBCSVImportHelper.h"

#include "Dialogs/QBDialogProvider.h"
#include "Import/ImportColumnMappingWindowController.h"
#include "Import/ImportPanelCSVViewController.h"
#include "Import/QBCSVSeperatorDetector.h"
#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <QBCore/CSV/QBCSVParser.h>
#include <QBCore/CSV/QBCSVParserDelegate.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

void log(const QString& message)
{
    QBLogHelper::sharedInstance().logMessage(message);
}

QBError importError(const QString& description)
{
    return QBError::withDescription(QBCSVImportHelper::errorDomain, 0, description);
}

QString temporaryPath(const QString& extension = QString())
{
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return QDir(QDir::tempPath()).filePath(name);
}

constexpr qint64 readPieceSize = 1 << 20;

// Copies the file into the save file as UTF-8, decoding piece by piece.
bool copyAsUTF8(const QString& path, QStringConverter::Encoding encoding, bool asciiOnly, QSaveFile& out, QBError* error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(in.errorString())));
        return false;
    }
    QStringDecoder decoder(encoding);
    if (!out.open(QIODevice::WriteOnly)) {
        QBSetError(error, importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString())));
        return false;
    }
    qint64 offset = 0;
    for (;;) {
        const QByteArray piece = in.read(readPieceSize);
        if (piece.isEmpty())
            break;
        if (asciiOnly) {
            for (qsizetype i = 0; i < piece.size(); ++i) {
                if (uchar(piece.at(i)) > 0x7f) {
                    QBSetError(error, importError(QStringLiteral("The file is not ASCII text: byte %1 is not an ASCII "
                                                                 "character.").arg(offset + i + 1)));
                    return false;
                }
            }
        }
        const QString text = decoder.decode(piece);
        if (decoder.hasError()) {
            QBSetError(error, importError(QStringLiteral("The file is not valid %1 text (near byte %2).")
                                              .arg(QString::fromLatin1(QStringConverter::nameForEncoding(encoding)))
                                              .arg(offset + 1)));
            return false;
        }
        const QByteArray utf8 = text.toUtf8();
        if (out.write(utf8) != utf8.size()) {
            QBSetError(error, importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString())));
            return false;
        }
        offset += piece.size();
    }
    if (in.error() != QFileDevice::NoError) {
        QBSetError(error, importError(QStringLiteral("The file could not be read: %1").arg(in.errorString())));
        return false;
    }
    // A multi-byte sequence cut off by the end of the file.
    const QString rest = decoder(QByteArray());
    if (decoder.hasError()) {
        QBSetError(error, importError(QStringLiteral("The file ends inside a character.")));
        return false;
    }
    if (!rest.isEmpty())
        out.write(rest.toUtf8());
    return true;
}

// UTF-16 without a byte-order mark: the byte order whose zero bytes fall
// where ASCII text puts them, little endian when in doubt.
QStringConverter::Encoding utf16Order(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringConverter::Utf16LE;
    const QByteArray head = file.read(4096);
    if (head.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    if (head.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head.at(i) == 0)
            ++(i % 2 == 0 ? evenZeros : oddZeros);
    }
    return evenZeros > oddZeros ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
}

// Collects every CSV line as a row of texts while the parser streams the file.
class RowCollector : public QBCSVParserDelegate {
public:
    RowCollector(qint64 fileSize, const QBCSVImportHelper::ProgressBlock& progress)
        : m_fileSize(fileSize)
        , m_progress(progress)
    {
    }
    void parserDidBeginLine(QBCSVParser&, quint64) override { m_line.clear(); }
    void parserDidReadField(QBCSVParser&, const QString& field, qint64) override { m_line.append(field); }
    void parserDidEndLine(QBCSVParser& parser, quint64) override
    {
        const qsizetype width = m_line.size();
        rows.append(std::move(m_line));
        // Lines are mostly as wide as the last one: one allocation per row, not one per doubling.
        m_line = QVariantList();
        m_line.reserve(width);
        if (m_progress && m_fileSize > 0) {
            const double percent = double(parser.totalBytesRead()) / double(m_fileSize) * 100.0;
            // Steps under a tenth of a point are not worth a redraw.
            if (percent - m_lastShown >= 0.1) {
                m_lastShown = percent;
                m_progress(percent);
            }
        }
    }
    void parserDidFailWithError(QBCSVParser&, const QBError& failure) override { error = failure; }

    QList<QVariantList> rows;
    QBError error;

private:
    QVariantList m_line;
    qint64 m_fileSize;
    QBCSVImportHelper::ProgressBlock m_progress;
    double m_lastShown = 0;
};

QVariant jsonValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QBNull();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    default:
        return value.toVariant();
    }
}

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("Boolean");
    case QJsonValue::Double:
        return QStringLiteral("Number");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Array:
        return QStringLiteral("Array");
    default:
        return QStringLiteral("Null");
    }
}

// The position of a name, letter case ignored; appended when new.
qsizetype nameIndex(QStringList& names, QHash<QString, qsizetype>& lookup, const QString& name, bool append)
{
    const QString key = name.toCaseFolded();
    const auto found = lookup.constFind(key);
    if (found != lookup.cend())
        return *found;
    if (!append)
        return -1;
    names.append(name);
    lookup.insert(key, names.size() - 1);
    return names.size() - 1;
}

} // namespace

QBCSVImportHelper::QBCSVImportHelper(std::shared_ptr<MorrowDBC> dbc, QWidget* parentWindow)
    : m_dbc(std::move(dbc))
    , m_parentWindow(parentWindow)
    , m_openFile([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
}

QBCSVImportHelper::~QBCSVImportHelper()
{
    if (m_progressWindowController)
        m_progressWindowController->deleteLater();
}

QBProgressWindowController* QBCSVImportHelper::progressWindowController() const
{
    return m_progressWindowController;
}

ImportColumnMappingWindowController* QBCSVImportHelper::importTableColumnMappingWindowController() const
{
    return m_importTableColumnMappingWindowController;
}

bool QBCSVImportHelper::prepareTempCSV(const QString& path, int encodingIndex, QString* encoding, QString* tempFile,
                                       QBError* error)
{
    const QString copyPath = temporaryPath();
    QBError failure;
    bool copied = false;
    QStringConverter::Encoding used = QStringConverter::Utf8;
    const auto attempt = [&](QStringConverter::Encoding candidate, bool asciiOnly) {
        QSaveFile out(copyPath);
        failure = QBError();
        if (!copyAsUTF8(path, candidate, asciiOnly, out, &failure)) {
            out.cancelWriting();
            return false;
        }
        if (!out.commit()) {
            failure = importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString()));
            return false;
        }
        used = candidate;
        return true;
    };

    switch (encodingIndex) {
    case ImportPanelCSVViewController::asciiEncoding:
        log(QStringLiteral("CSVImport is using ASCII"));
        copied = attempt(QStringConverter::Latin1, true);
        break;
    case ImportPanelCSVViewController::utf8Encoding:
        log(QStringLiteral("CSVImport is using UTF8"));
        copied = attempt(QStringConverter::Utf8, false);
        break;
    case ImportPanelCSVViewController::utf16Encoding:
        log(QStringLiteral("CSVImport is using UTF16"));
        copied = attempt(utf16Order(path), false);
        break;
    default: {
        log(QStringLiteral("Auto Detect encoding. Letting OS check."));
        // Detection reads the byte-order mark; without one UTF-8, then ASCII, are tried.
        QFile file(path);
        QByteArray head;
        if (file.open(QIODevice::ReadOnly))
            head = file.read(4);
        const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(head);
        if (detected && *detected != QStringConverter::Utf8 && head.size() >= 2
            && (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE"))) {
            copied = attempt(*detected, false);
        } else if (head.startsWith("\xEF\xBB\xBF")) {
            copied = attempt(QStringConverter::Utf8, false);
        } else {
            failure = importError(QStringLiteral("The file has no byte-order mark."));
        }
        if (!copied) {
            log(QStringLiteral("OS Failed to get encoding. (Error: %1). Trying UTF-8.").arg(failure.localizedDescription()));
            copied = attempt(QStringConverter::Utf8, false);
        }
        if (!copied) {
            log(QStringLiteral("UTF-8 failed. (Error: %1). Trying Ascii.").arg(failure.localizedDescription()));
            copied = attempt(QStringConverter::Latin1, true);
            if (!copied)
                log(QStringLiteral("Ascii failed. (Error: %1). Giving up.").arg(failure.localizedDescription()));
        }
        break;
    }
    }
    if (!copied) {
        QBSetError(error, failure);
        return false;
    }
    if (encoding)
        *encoding = QString::fromLatin1(QStringConverter::nameForEncoding(used));
    if (tempFile)
        *tempFile = copyPath;
    return true;
}

char QBCSVImportHelper::seperatorForOption(const QString& text, const QString& utf8Path)
{
    if (text.compare(QLatin1String("<Auto>"), Qt::CaseInsensitive) == 0) {
        const MachTimer timer = MachTimer::startTimer();
        const char found = QBCSVSeperatorDetector(utf8Path).detectSeperator();
        log(QString::asprintf("Character detection took %0.2f seconds and found: [%c].", timer.elapsedSeconds(), found));
        return found;
    }
    // One character is taken as typed when the reader can split on it; others fall back to comma.
    if (text.size() == 1) {
        const QChar character = text.at(0);
        if (character.unicode() < 0x80 && character != QLatin1Char('"') && character != QLatin1Char('\n')
            && character != QLatin1Char('\r') && character != QChar(0))
            return char(character.unicode());
        return ',';
    }
    if (text.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0)
        return '\t';
    if (text == QLatin1String("Semicolon"))
        return ';';
    if (text == QLatin1String("Pipe"))
        return '|';
    return ',';
}

QStringList QBCSVImportHelper::cleanedColumnNames(const QStringList& names)
{
    QStringList cleaned;
    cleaned.reserve(names.size());
    for (qsizetype position = 0; position < names.size(); ++position) {
        QString name = names.at(position);
        if (name.isEmpty())
            name = QStringLiteral("Column%1").arg(position + 1);
        else
            name.remove(QLatin1Char('.'));
        cleaned.append(name);
    }
    return cleaned;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readCSV(const QString& utf8Path, char seperator,
                                                             bool firstRowContainsColumnNames,
                                                             const ProgressBlock& progress, QBError* error)
{
    QFile file(utf8Path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return std::nullopt;
    }
    const qint64 size = file.size();
    QBCSVParser parser(&file, QLatin1Char(seperator));
    RowCollector collector(size, progress);
    parser.setDelegate(&collector);
    parser.parse();
    if (!collector.error.isNull()) {
        QBSetError(error, collector.error);
        return std::nullopt;
    }
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("Import"),
                                           QVariantMap{{QStringLiteral("ImportType"), QStringLiteral("CSV")},
                                                       {QStringLiteral("Rows"), collector.rows.size()},
                                                       {QStringLiteral("FileSize"), size}});
    log(QStringLiteral("importFromCSV - CSV file has %1 rows.").arg(collector.rows.size()));
    if (collector.rows.isEmpty()) {
        QBSetError(error, importError(QStringLiteral("Unable to parse CSV file.")));
        return std::nullopt;
    }
    QBImportSourceData data;
    data.rows = std::move(collector.rows);
    QStringList names;
    if (firstRowContainsColumnNames) {
        for (const QVariant& field : data.rows.first())
            names.append(field.toString());
        data.rows.removeFirst();
    } else {
        for (qsizetype i = 0; i < data.rows.first().size(); ++i)
            names.append(QStringLiteral("Column%1").arg(i));
    }
    data.columnNames = cleanedColumnNames(names);
    return data;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readJSON(const QString& path, QBError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull()) {
        QBSetError(error, importError(QStringLiteral("The JSON text is not valid at character %1: %2")
                                          .arg(parseError.offset)
                                          .arg(parseError.errorString())));
        return std::nullopt;
    }
    const QJsonArray elements = document.isObject() ? QJsonArray{document.object()} : document.array();
    QBImportSourceData data;
    QHash<QString, qsizetype> lookup;
    for (const QJsonValue& element : elements) {
        if (element.isNull())
            continue;
        if (!element.isObject()) {
            log(QStringLiteral("Object is not a dictonary. (is %1). Going to skip.").arg(jsonTypeName(element)));
            continue;
        }
        const QJsonObject object = element.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            nameIndex(data.columnNames, lookup, it.key(), true);
    }
    for (const QJsonValue& element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QVariantList row(data.columnNames.size(), QBNull());
        for (auto it = object.begin(); it != object.end(); ++it)
            row[nameIndex(data.columnNames, lookup, it.key(), false)] = jsonValue(it.value());
        data.rows.append(std::move(row));
    }
    return data;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readXML(const QString& path, const ProgressBlock& progress,
                                                             QBError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return std::nullopt;
    }
    const qint64 size = file.size();
    // One streaming pass: names are appended as first met, so earlier rows
    // are padded with NULL at the end.
    QXmlStreamReader reader(&file);
    QBImportSourceData data;
    QHash<QString, qsizetype> lookup;
    bool sawRoot = false;
    double lastShown = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!sawRoot) {
            sawRoot = true;
            continue;
        }
        QVariantList row(data.columnNames.size(), QBNull());
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            const qsizetype index = nameIndex(data.columnNames, lookup, attribute.qualifiedName().toString(), true);
            if (index >= row.size())
                row.resize(index + 1, QBNull());
            row[index] = attribute.value().toString();
        }
        data.rows.append(std::move(row));
        // A record's own text and children are not read.
        reader.skipCurrentElement();
        if (progress && size > 0) {
            const double percent = double(reader.characterOffset()) / double(size) * 100.0;
            if (percent - lastShown >= 0.1) {
                lastShown = percent;
                progress(std::min(percent, 100.0));
            }
        }
    }
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        QBSetError(error, importError(QStringLiteral("The XML file is malformed at line %1, column %2: %3")
                                          .arg(reader.lineNumber())
                                          .arg(reader.columnNumber())
                                          .arg(reader.errorString())));
        return std::nullopt;
    }
    if (!sawRoot)
        return std::nullopt;
    if (reader.hasError()) {
        QBSetError(error, importError(QStringLiteral("The XML file ends before its root element is closed (line %1).")
                                          .arg(reader.lineNumber())));
        return std::nullopt;
    }
    for (QVariantList& row : data.rows)
        row.resize(data.columnNames.size(), QBNull());
    return data;
}

QString QBCSVImportHelper::warningsText(const QSet<QString>& warnings, QString* fullText)
{
    const QString joined = QStringList(warnings.cbegin(), warnings.cend()).join(QStringLiteral("\r\n"));
    if (fullText)
        *fullText = joined;
    if (joined.size() > warningsDisplayLimit)
        return QStringLiteral("%1...\r\n(Trimmed - 'View warnings' for full warnings).").arg(joined.left(warningsDisplayLimit));
    return joined;
}

void QBCSVImportHelper::beginReading(const QString& path, const QString& label, bool determinate)
{
    m_progressWindowController = new QBProgressWindowController(m_parentWindow);
    if (determinate)
        m_progressWindowController->setProgress(0, label);
    else
        m_progressWindowController->setLabelString(label);
    m_progressWindowController->beginSheetModalForWindow(m_parentWindow, nullptr);
    m_importedURL = path;
}

void QBCSVImportHelper::endProgressSheet()
{
    if (m_progressWindowController && !m_progressWindowController->windowHasClosed())
        m_progressWindowController->endSheetWithReturnCode(QBModalResponseOK);
}

void QBCSVImportHelper::failWithError(const QBError& error, bool showAlert, const FinishedBlock& finishedBlock,
                                      bool callOnWorker)
{
    QPointer<QBCSVImportHelper> self(this);
    fc_executeOnMainThread([self, error, showAlert, finishedBlock, callOnWorker] {
        if (!self)
            return;
        self->endProgressSheet();
        if (showAlert && !error.isNull()) {
            QBAlert alert;
            alert.messageText = error.localizedDescription();
            alert.style = QBAlert::Style::Critical;
            QBDialogProvider::shared().beginAlert(self->m_parentWindow, alert, nullptr);
        }
        if (!callOnWorker && finishedBlock)
            finishedBlock(false, QString(), error);
    });
    if (callOnWorker && finishedBlock)
        finishedBlock(false, QString(), error);
}

void QBCSVImportHelper::chooseFile(const QBOpenPanelOptions& panel, const FinishedBlock& finishedBlock,
                                   std::function<void(const QString& path)> chosen)
{
    QPointer<QBCSVImportHelper> self(this);
    QBDialogProvider::shared().beginOpenPanel(m_parentWindow, panel, [self, finishedBlock, chosen = std::move(chosen)](
                                                                         const QStringList& paths) {
        if (!self)
            return;
        // A cancelled panel ends the import without an error.
        if (paths.isEmpty()) {
            if (finishedBlock)
                finishedBlock(false, QString(), QBError());
            return;
        }
        chosen(paths.first());
    });
}

void QBCSVImportHelper::showCSVImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath,
                                                            FinishedBlock finishedBlock)
{
    auto* options = new ImportPanelCSVViewController;
    m_importPanelCSVViewController = options;
    QBOpenPanelOptions panel;
    panel.title = tr("Import from CSV");
    panel.canChooseDirectories = false;
    panel.nameFilters = {tr("Comma-separated text (*.csv *.tsv)"), tr("Plain text (*.txt *.csv *.tsv *.tab)"),
                         tr("All files (*)")};
    panel.accessoryView = options;
    QPointer<QBCSVImportHelper> self(this);
    chooseFile(panel, finishedBlock, [self, defaultTablePath, finishedBlock](const QString& path) {
        ImportPanelCSVViewController* options = self->m_importPanelCSVViewController;
        const int encodingIndex = options ? options->encodingIndex() : 0;
        const QString seperatorText = options ? options->seperatorText() : QStringLiteral("<Auto>");
        const bool firstRow = options ? options->firstRowContainsColumnNames() : true;
        const bool emptyAsNull = options ? options->treatEmptyStringsAsNull() : false;
        self->m_firstRowContainsColumnNames = firstRow;
        self->beginReading(path, tr("Reading CSV file, please wait."), true);
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, path, emptyAsNull, defaultTablePath,
                                                                              encodingIndex, seperatorText, firstRow,
                                                                              finishedBlock] {
            if (self)
                self->processImport(path, emptyAsNull, defaultTablePath, encodingIndex, seperatorText, firstRow,
                                    finishedBlock);
        });
    });
}

void QBCSVImportHelper::processImport(const QString& path, bool treatEmptyStringsAsNulls,
                                      const std::optional<QStringList>& defaultTablePath, int encodingIndex,
                                      const QString& seperatorText, bool firstRowContainsColumnNames,
                                      FinishedBlock finishedBlock)
{
    QString encoding;
    QString tempFile;
    QBError error;
    if (!prepareTempCSV(path, encodingIndex, &encoding, &tempFile, &error)) {
        failWithError(error, true, finishedBlock, true);
        return;
    }
    log(QStringLiteral("Encoding: %1").arg(encoding));
    const char seperator = seperatorForOption(seperatorText, tempFile);
    log(QString::asprintf("Import seperator: %c", seperator));
    QPointer<QBProgressWindowController> sheet = m_progressWindowController;
    const std::optional<QBImportSourceData> data = readCSV(tempFile, seperator, firstRowContainsColumnNames,
                                                           [sheet](double percent) {
                                                               if (sheet)
                                                                   sheet->setProgress(percent);
                                                           },
                                                           &error);
    if (!data) {
        // An empty file is reported from the worker, a reader failure from the main thread.
        const bool empty = error.localizedDescription() == QLatin1String("Unable to parse CSV file.");
        failWithError(error, true, finishedBlock, empty);
        return;
    }
    importData(data->rows, QStringLiteral("CSV"), treatEmptyStringsAsNulls, data->columnNames, defaultTablePath,
               finishedBlock);
}

void QBCSVImportHelper::showJSONImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath,
                                                             FinishedBlock finishedBlock)
{
    QBOpenPanelOptions panel;
    panel.title = tr("Import from JSON");
    panel.nameFilters = {tr("JSON (*.json)"), tr("Plain text (*.txt *.json)"), tr("All files (*)")};
    QPointer<QBCSVImportHelper> self(this);
    chooseFile(panel, finishedBlock, [self, defaultTablePath, finishedBlock](const QString& path) {
        self->beginReading(path, tr("Reading JSON"), false);
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, path, defaultTablePath, finishedBlock] {
            if (!self)
                return;
            QBError error;
            const std::optional<QBImportSourceData> data = readJSON(path, &error);
            if (!data) {
                log(QStringLiteral("Error: %1").arg(error.localizedDescription()));
                self->failWithError(error, false, finishedBlock, true);
                return;
            }
            self->importData(data->rows, QStringLiteral("JSON"), false, data->columnNames, defaultTablePath, finishedBlock);
        });
    });
}

void QBCSVImportHelper::showXMLImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath,
                                                            FinishedBlock finishedBlock)
{
    QBOpenPanelOptions panel;
    panel.title = tr("Import from XML");
    panel.nameFilters = {tr("XML (*.xml)"), tr("Plain text (*.txt *.xml)"), tr("All files (*)")};
    QPointer<QBCSVImportHelper> self(this);
    chooseFile(panel, finishedBlock, [self, defaultTablePath, finishedBlock](const QString& path) {
        self->beginReading(path, tr("Reading XML"), false);
        QPointer<QBProgressWindowController> sheet = self->m_progressWindowController;
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, sheet, path, defaultTablePath,
                                                                              finishedBlock] {
            if (!self)
                return;
            QBError error;
            const std::optional<QBImportSourceData> data = readXML(path, [sheet](double percent) {
                if (sheet)
                    sheet->setProgress(percent);
            }, &error);
            if (!data) {
                if (error.isNull())
                    log(QStringLiteral("No elements."));
                // A malformed file is named with its line; an empty one ends quietly.
                self->failWithError(error, !error.isNull(), finishedBlock, true);
                return;
            }
            self->importData(data->rows, QStringLiteral("XML"), false, data->columnNames, defaultTablePath, finishedBlock);
        });
    });
}

void QBCSVImportHelper::importData(const QList<QVariantList>& rows, const QString& sourceTitle,
                                   bool treatEmptyStringsAsNulls, const QStringList& columnNames,
                                   const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock)
{
    if (QThread::currentThread() != qApp->thread()) {
        QPointer<QBCSVImportHelper> self(this);
        QMetaObject::invokeMethod(
            qApp, [self, rows, sourceTitle, treatEmptyStringsAsNulls, columnNames, defaultTablePath, finishedBlock] {
                if (self)
                    self->importData(rows, sourceTitle, treatEmptyStringsAsNulls, columnNames, defaultTablePath,
                                     finishedBlock);
            },
            Qt::QueuedConnection);
        return;
    }
    if (columnNames.isEmpty() || rows.isEmpty()) {
        failWithError(importError(QStringLiteral("Invalid data source. No data was found.")), true, finishedBlock, false);
        return;
    }
    log(QStringLiteral("importData:withColumnNames: is going to start processing rows."));
    if (m_progressWindowController)
        m_progressWindowController->setLabelString(tr("Processing NULLs"));
    QPointer<QBCSVImportHelper> self(this);
    QPointer<QBProgressWindowController> sheet = m_progressWindowController;
    const bool mapColumnsToIndex = sourceTitle != QLatin1String("CSV") || !m_firstRowContainsColumnNames;
    QList<QVariantList> pending = rows;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, sheet, pending, sourceTitle,
                                                                          treatEmptyStringsAsNulls, columnNames,
                                                                          defaultTablePath, finishedBlock,
                                                                          mapColumnsToIndex]() mutable {
        const QBMinimumDelay delay(1.0);
        QSet<QString> warnings;
        QList<QVariantList> processed = QBDatabaseImportHelper::processNullsInCSV(
            pending, treatEmptyStringsAsNulls, quint64(columnNames.size()), &warnings,
            [sheet](double percent, const std::optional<QString>&) {
                fc_executeOnMainThread([sheet, percent] {
                    if (sheet)
                        sheet->setProgress(percent, QString::asprintf("Processing NULLs. %0.2f%% complete.", percent));
                });
            });
        if (sheet)
            sheet->setProgress(100, QCoreApplication::translate("QBCSVImportHelper", "Finishing up"));
        pending = QList<QVariantList>();
        delay.waitIfNeeded();
        fc_executeOnMainThread([self, sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath,
                                treatEmptyStringsAsNulls, processed = std::move(processed), warnings, finishedBlock] {
            if (!self)
                return;
            self->endProgressSheet();
            self->importData(sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath, treatEmptyStringsAsNulls,
                             processed, warnings, finishedBlock);
        });
    });
}

void QBCSVImportHelper::importData(const QString& sourceTitle, const QStringList& columnNames, bool mapColumnsToIndex,
                                   const std::optional<QStringList>& defaultTablePath, bool treatEmptyStringsAsNull,
                                   const QList<QVariantList>& rows, const QSet<QString>& warnings,
                                   FinishedBlock finishedBlock)
{
    if (warnings.isEmpty()) {
        openMappingWindow(sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath, treatEmptyStringsAsNull, rows,
                          finishedBlock);
        return;
    }
    QString fullText;
    const QString shown = warningsText(warnings, &fullText);
    log(QStringLiteral("CSV file has some warnings: %1").arg(fullText));
    QBAlert alert;
    alert.messageText = tr("Warning");
    alert.informativeText = QStringLiteral("CSV file has some warnings:\r\n\r\n%1").arg(shown);
    alert.buttons = {tr("Continue"), tr("View warnings")};
    alert.style = QBAlert::Style::Warning;
    QPointer<QBCSVImportHelper> self(this);
    QBDialogProvider::shared().beginAlert(
        m_parentWindow, alert,
        [self, sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath, treatEmptyStringsAsNull, rows, fullText,
         finishedBlock](int response) {
            if (!self)
                return;
            if (response == QBAlertFirstButtonReturn) {
                self->openMappingWindow(sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath,
                                        treatEmptyStringsAsNull, rows, finishedBlock);
                return;
            }
            const QString path = temporaryPath(QStringLiteral("log"));
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(fullText.toUtf8());
                if (file.commit())
                    self->m_openFile(path);
            }
        });
}

void QBCSVImportHelper::openMappingWindow(const QString& sourceTitle, const QStringList& columnNames,
                                          bool mapColumnsToIndex, const std::optional<QStringList>& defaultTablePath,
                                          bool treatEmptyStringsAsNull, const QList<QVariantList>& rows,
                                          FinishedBlock finishedBlock)
{
    log(QStringLiteral("Import data called. %1 rows. %2 columns.").arg(rows.size()).arg(columnNames.size()));
    auto* window = new ImportColumnMappingWindowController(sourceTitle, columnNames, m_parentWindow);
    m_importTableColumnMappingWindowController = window;
    window->setTreatEmptyStringsAsNull(treatEmptyStringsAsNull);
    window->setCanMapToColumnIndex(mapColumnsToIndex);
    window->setDataRows(rows);
    window->setDbConnectionDetails(m_dbc);
    window->setDefaultTablePath(defaultTablePath.value_or(QStringList()));
    QPointer<ImportColumnMappingWindowController> guard(window);
    window->beginSheetModalForWindow(m_parentWindow, [guard, finishedBlock](int returnCode) {
        const QString script = guard && returnCode == QBModalResponseOK ? guard->generatedSQLURL() : QString();
        if (guard)
            guard->deleteLater();
        if (!finishedBlock)
            return;
        if (returnCode == QBModalResponseOK)
            finishedBlock(true, script, QBError());
        else
            finishedBlock(false, QString(), QBError());
    });
}
