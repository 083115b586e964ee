#include "RequestFolderAccessViewController.h"

RequestFolderAccessViewController::RequestFolderAccessViewController(QWidget* parent) : QBViewController(parent) {}

RequestFolderAccessViewController::~RequestFolderAccessViewController() = default;
