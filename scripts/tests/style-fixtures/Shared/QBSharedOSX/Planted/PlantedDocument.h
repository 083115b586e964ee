#pragma once

// A class derived from Document: a cast to it is a cast to a Document.
#include <QObject>

class Document;

class PlantedDocument : public Document {
    Q_OBJECT
};
