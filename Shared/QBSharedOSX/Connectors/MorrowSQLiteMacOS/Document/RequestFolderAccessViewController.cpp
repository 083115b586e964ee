/*
 * Hands the parent to QBViewController and adds no state or behaviour of its own.
 */
#include "RequestFolderAccessViewController.h"

RequestFolderAccessViewController::RequestFolderAccessViewController(QWidget* parent) : QBViewController(parent) {}

RequestFolderAccessViewController::~RequestFolderAccessViewController() = default;

#include "moc_RequestFolderAccessViewController.cpp"
