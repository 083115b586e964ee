#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

enum QBDetectedDataType : quint64 {
    QBDetectedDataTypeNone = 0,
    QBDetectedDataTypeJPEG = 1,
    QBDetectedDataTypePNG = 2,
    QBDetectedDataTypeGIF = 3,
    QBDetectedDataTypeTIFF = 4,
    QBDetectedDataTypeBMP = 5,
    QBDetectedDataTypeWebP = 6,
    QBDetectedDataTypeICO = 7,
    QBDetectedDataTypePDF = 8,
};

// Recognises images and PDF documents in binary cell values by their first
// bytes. Fewer than 16 bytes are never recognised.
class QBCORE_EXPORT QBDataTypeDetector {
public:
    static QBDataTypeDetector& sharedInstance();

    static quint64 checkImageType(const QByteArray& data);
    quint64 dataTypeForData(const QByteArray& data) const;
    static bool isDetectedDataTypeImage(quint64 type);
    // "jpg", "png"...; a null text for unknown types.
    static QString defaultExtensionForDataType(quint64 type);
    // "PNG (1.50 kB)" and the like; a null text when there is no description.
    static QString displayForData(const QByteArray& data);
    // In the locale's words, units of 1024: "1,022 bytes", "1.50 kB", "53.22 MB".
    static QString stringFromFileSize(quint64 size);
};
