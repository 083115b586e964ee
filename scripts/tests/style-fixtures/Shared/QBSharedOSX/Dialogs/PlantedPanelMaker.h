#pragma once

// A file beside the provider, in its folder, that makes dialogs itself.
class QWidget;

void plantedPanelMaker(QWidget* parent);
