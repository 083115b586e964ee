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
    // "PNG (1.50 kb)" and the like; a null text when there is no description.
    static QString displayForData(const QByteArray& data);
    // Units switch when the value reaches 1023: "1022 bytes", "1.00 kb", "0.999 mb".
    static QString stringFromFileSize(quint64 size);
};
