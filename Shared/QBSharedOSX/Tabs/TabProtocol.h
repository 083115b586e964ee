#pragma once

#include <QString>

class TabModel;

// What a tab tells its strip: its work started or ended, a warning came or went.
class TabProtocol {
public:
    virtual ~TabProtocol() = default;
    virtual void tabStartedProcess(TabModel* model) = 0;
    virtual void tabFinishedProcess(TabModel* model) = 0;
    virtual void tabSetWarning(TabModel* model, const QString& errorMessage) = 0;
    virtual void tabClearWarning(TabModel* model) = 0;
};
