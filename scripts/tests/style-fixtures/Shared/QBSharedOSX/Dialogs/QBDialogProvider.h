/*
 * QWidget is only declared, since a pointer parameter does not need the full type.
 */
#pragma once

class QWidget;

void providerAlert(QWidget* parent);
