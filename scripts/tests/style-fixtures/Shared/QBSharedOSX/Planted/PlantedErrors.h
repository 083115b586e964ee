/*
 * Errors come back through the pointer, which may be null when the caller wants none.
 */
#pragma once

#include <QBCore/Platform/QBError.h>

bool plantedOpen(const QString& path, QBError* error);
bool plantedClose(QBError* outError = nullptr);
