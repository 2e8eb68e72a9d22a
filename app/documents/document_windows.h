#pragma once
// The document windows as the rooms beside the main window see them: the recovery store
// follows and reopens documents through this, the problem commands read the active one and
// open their results, without either knowing the main window itself.

#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CChildFrame;
class CTaviDoc;
class QMainWindow;
class QObject;

class DocumentWindows {
public:
    // The window that holds them: the parent of messages, the owner of the status bar.
    virtual QMainWindow& mainWindow() = 0;

    virtual std::vector<CChildFrame*> childFrames() const = 0;  // in the order they were made
    virtual CChildFrame* activeChild() const = 0;               // or null
    virtual void activate(CChildFrame* child) = 0;

    // A new untitled document in a window of its own.
    virtual CChildFrame* OnFileNew() = 0;
    // The file in a new window, or its window when it is open already; null, after saying
    // why, when it cannot be read.
    virtual CChildFrame* openDocument(const QString& path) = 0;
    // A window for a document made by a command.
    virtual CChildFrame* createChildFrame(std::shared_ptr<CTaviDoc> document) = 0;

    // Calls slot with each document window made from now on, for as long as context lives.
    virtual QMetaObject::Connection whenChildFrameCreated(QObject* context, std::function<void(CChildFrame*)> slot) = 0;

protected:
    ~DocumentWindows() = default;
};
