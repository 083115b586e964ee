#include "QBDataTypeDetector.h"

#include <QLocale>

#include <algorithm>
#include <limits>

QBDataTypeDetector& QBDataTypeDetector::sharedInstance()
{
    static QBDataTypeDetector instance;
    return instance;
}

quint64 QBDataTypeDetector::checkImageType(const QByteArray& data)
{
    if (data.size() < 16)
        return QBDetectedDataTypeNone;
    // Each signature has its own first byte, so exactly one test applies.
    switch (static_cast<unsigned char>(data.at(0))) {
    case 0xFF:
        return data.startsWith("\xFF\xD8\xFF") ? QBDetectedDataTypeJPEG : QBDetectedDataTypeNone;
    case 0x89:
        return data.startsWith("\x89PNG\r\n\x1A\n") ? QBDetectedDataTypePNG : QBDetectedDataTypeNone;
    case 'G':
        return data.startsWith("GIF87a") || data.startsWith("GIF89a") ? QBDetectedDataTypeGIF : QBDetectedDataTypeNone;
    case 'I':
        return data.startsWith(QByteArray("II*\0", 4)) ? QBDetectedDataTypeTIFF : QBDetectedDataTypeNone;
    case 'M':
        return data.startsWith(QByteArray("MM\0", 3)) ? QBDetectedDataTypeTIFF : QBDetectedDataTypeNone;
    case 'B':
        return data.startsWith("BM") ? QBDetectedDataTypeBMP : QBDetectedDataTypeNone;
    case 'R':
        return data.startsWith("RIFF") && data.mid(8, 4) == "WEBP" ? QBDetectedDataTypeWebP : QBDetectedDataTypeNone;
    case 0x00:
        return QBDetectedDataTypeICO;
    case '%':
        return data.startsWith("%PDF") ? QBDetectedDataTypePDF : QBDetectedDataTypeNone;
    default:
        return QBDetectedDataTypeNone;
    }
}

quint64 QBDataTypeDetector::dataTypeForData(const QByteArray& data) const
{
    return checkImageType(data);
}

bool QBDataTypeDetector::isDetectedDataTypeImage(quint64 type)
{
    return type >= QBDetectedDataTypeJPEG && type <= QBDetectedDataTypeICO;
}

QString QBDataTypeDetector::defaultExtensionForDataType(quint64 type)
{
    switch (type) {
    case QBDetectedDataTypeJPEG: return QStringLiteral("jpg");
    case QBDetectedDataTypePNG: return QStringLiteral("png");
    case QBDetectedDataTypeGIF: return QStringLiteral("gif");
    case QBDetectedDataTypeTIFF: return QStringLiteral("tiff");
    case QBDetectedDataTypeBMP: return QStringLiteral("bmp");
    case QBDetectedDataTypeWebP: return QStringLiteral("webp");
    case QBDetectedDataTypeICO: return QStringLiteral("ico");
    case QBDetectedDataTypePDF: return QStringLiteral("pdf");
    default: return QString();
    }
}

QString QBDataTypeDetector::displayForData(const QByteArray& data)
{
    QString format;
    switch (checkImageType(data)) {
    case QBDetectedDataTypeJPEG: format = QStringLiteral("JPEG (%1)"); break;
    case QBDetectedDataTypePNG: format = QStringLiteral("PNG (%1)"); break;
    case QBDetectedDataTypeGIF: format = QStringLiteral("GIF (%1)"); break;
    case QBDetectedDataTypeTIFF: format = QStringLiteral("TIFF (%1)"); break;
    case QBDetectedDataTypeBMP: format = QStringLiteral("BMP (%1)"); break;
    case QBDetectedDataTypePDF: format = QStringLiteral("PDF (%1)"); break;
    default: return QString();
    }
    return format.arg(stringFromFileSize(quint64(data.size())));
}

QString QBDataTypeDetector::stringFromFileSize(quint64 size)
{
    // As the desktop writes sizes elsewhere (the editor's, a file's): the
    // locale's digits and separators, units of 1024 named "kB", "MB", "GB".
    return QLocale().formattedDataSize(qint64(std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max()))), 2,
                                       QLocale::DataSizeTraditionalFormat);
}
