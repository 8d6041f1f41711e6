#include "platform/HtmlHelp.h"

#include "ChmFile.h"
#include "HelpViewer.h"
#include "OsErrors.h"
#include "WindowTable.h"
#include "platform/LastError.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <new>
#include <string>

namespace {

// The one viewer of the process; null when none is open.
QPointer<HelpViewer>& openViewer()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

struct HelpRequest
{
    std::string file;
    std::string topic;
};

// "kiv.chm", "kiv.chm::/page.htm" and "kiv.chm::/page.htm>main" name the file, the topic and the
// window type; the window type is dropped.
HelpRequest splitRequest(const char* file, std::uintptr_t data)
{
    HelpRequest request{file, {}};
    if (const std::size_t inside = request.file.find("::"); inside != std::string::npos) {
        request.topic = request.file.substr(inside);
        request.file.resize(inside);
    }
    std::string& last = request.topic.empty() ? request.file : request.topic;
    if (const std::size_t window = last.find('>'); window != std::string::npos)
        last.resize(window);
    if (data != 0)
        request.topic = reinterpret_cast<const char*>(data);
    return request;
}

QString canonicalPath(const std::string& file)
{
    return QFileInfo(QString::fromStdString(file)).canonicalFilePath();
}

HWND displayTopic(HWND owner, const char* file, std::uintptr_t data)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const HelpRequest request = splitRequest(file, data);
    QPointer<HelpViewer>& viewer = openViewer();

    // The viewer keeps its file open; the same file is not read again, so that its place in the
    // contents and its history survive. A file that has gone missing fails even then.
    const QString wanted = canonicalPath(request.file);
    const bool sameFile = viewer && viewer->helpFile() && !wanted.isEmpty() &&
                          wanted == canonicalPath(viewer->helpFile()->fileName());
    std::unique_ptr<ChmFile> chm;
    if (!sameFile) {
        int error = 0;
        chm = ChmFile::open(request.file, error);
        if (!chm) {
            SetLastError(error == ChmFile::kNotHelpFile ? ERROR_INVALID_DATA : Win32ErrorFromErrno(error));
            return nullptr;
        }
    }

    if (!viewer)
        viewer = new HelpViewer;
    if (chm)
        viewer->openFile(std::move(chm));
    // The viewer cannot belong to itself, nor to one of its own parts.
    QWidget* ownerWidget = owner ? widgetFromHandle(owner) : nullptr;
    if (ownerWidget && (ownerWidget == viewer || viewer->isAncestorOf(ownerWidget)))
        ownerWidget = nullptr;
    viewer->setOwner(ownerWidget);
    HWND handle = adoptWidget(viewer, ownerWidget ? owner : nullptr);

    viewer->showTopic(QString::fromStdString(request.topic));
    // A viewer that is already open comes to the front; a new one gets there by being shown.
    const bool wasOpen = viewer->isVisible() && !viewer->isMinimized();
    if (viewer->isMinimized())
        viewer->showNormal();
    else
        viewer->show();
    if (wasOpen)
        viewer->raise();
    viewer->activateWindow();
    return handle;
}

} // namespace

HWND HtmlHelp(HWND owner, const char* file, UINT command, std::uintptr_t data)
{
    try {
        switch (command) {
        case HH_DISPLAY_TOPIC:
            if (!file || !*file)
                break;
            return displayTopic(owner, file, data);
        case HH_CLOSE_ALL:
            delete openViewer().data();
            return nullptr;
        default:
            break;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}
