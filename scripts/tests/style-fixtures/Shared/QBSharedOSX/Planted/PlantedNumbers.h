/*
 * Both tests ask for the variant's stored type, so a string such as "12" gives false.
 */
#pragma once

#include <QVariant>

bool plantedIsNumber(const QVariant& value);
bool plantedIsDecimal(const QVariant& value);
