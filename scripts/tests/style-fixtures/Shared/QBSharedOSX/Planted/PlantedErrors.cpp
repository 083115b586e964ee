// Errors handed back by writing through the caller's pointer.
#include <QBCore/Platform/QBError.h>

bool plantedOpen(const QString& path, QBError* error)
{
    if (error)
        *error = QBError::withDescription("PlantedOpen", 1, path);
    return false;
}

bool plantedClose(QBError* outError = nullptr)
{
    if (outError != nullptr) {
        *outError = QBError();
    }
    return true;
}
