/*
 * Drives a help viewer through its window handle and reads back what it shows. Each method
 * resolves the stored handle anew and answers false or empty when it does not lead to a viewer.
 * The readers walk the viewer's widgets and its loaded document, while the click and typing
 * methods send Qt events to those widgets, so that the viewer's own event handling does the work.
 * Back, forward and home go through the toolbar's actions instead.
 */
#include "platform/HelpViewerProbe.h"

#include "HelpBrowser.h"
#include "HelpViewer.h"
#include "WindowTable.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// Null both for a handle without a widget and for a widget of another class, since qobject_cast
// passes null through; callers need to test only this one result.
HelpViewer* viewerOf(HWND handle)
{
    return qobject_cast<HelpViewer*>(widgetFromHandle(handle));
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

// Calls `visit` with every text fragment of the page, in document order.
template <typename Visit>
void forEachFragment(const QTextDocument* document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid())
                visit(it.fragment());
        }
    }
}

// `point` is in the target's own coordinates, so for a scroll area the target has to be the
// viewport. sendEvent delivers at once: both events have been handled when this returns.
void clickAt(QWidget* target, QPoint point)
{
    const QPointF local(point);
    const QPointF global(target->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    // A release names the button that changed but no longer lists it among the held ones.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// Lets pending layouts and paints happen, as they would before a user could click.
void settle()
{
    QCoreApplication::processEvents();
}

// Presses a toolbar button, as far as it can be pressed.
bool trigger(QAction* action)
{
    // Tested here so that the caller gets false for a greyed button.
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

} // namespace

bool HelpViewerProbe::isViewer() const
{
    return viewerOf(m_viewer) != nullptr;
}

bool HelpViewerProbe::isVisible() const
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer && viewer->isVisible();
}

std::string HelpViewerProbe::windowTitle() const
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer ? toStd(viewer->windowTitle()) : std::string();
}

std::vector<HelpContentsEntry> HelpViewerProbe::contents() const
{
    std::vector<HelpContentsEntry> entries;
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return entries;
    for (QTreeWidgetItemIterator it(viewer->contentsTree()); *it; ++it) {
        // The iterator visits a parent before its children, so order and depth together describe
        // the tree: a top entry has depth 0, its child 1, a grandchild 2.
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        entries.push_back(
            {toStd((*it)->text(0)), toStd((*it)->data(0, HelpViewer::kTopicRole).toString()), depth});
    }
    return entries;
}

std::vector<std::string> HelpViewerProbe::indexKeywords() const
{
    std::vector<std::string> keywords;
    if (HelpViewer* viewer = viewerOf(m_viewer)) {
        for (int row = 0; row < viewer->indexList()->count(); ++row)
            keywords.push_back(toStd(viewer->indexList()->item(row)->text()));
    }
    return keywords;
}

std::string HelpViewerProbe::currentTopic() const
{
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return std::string();
    const QUrl source = viewer->browser()->source();
    // The result is the decoded path plus the fragment, if there is one: path a/b.htm with
    // fragment part gives a/b.htm#part.
    QString topic = source.path(QUrl::FullyDecoded);
    if (source.hasFragment())
        topic += QLatin1Char('#') + source.fragment(QUrl::FullyDecoded);
    return toStd(topic);
}

std::string HelpViewerProbe::pageTitle() const
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer ? toStd(viewer->browser()->documentTitle()) : std::string();
}

std::string HelpViewerProbe::pageText() const
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer ? toStd(viewer->browser()->toPlainText()) : std::string();
}

std::vector<std::string> HelpViewerProbe::links() const
{
    std::vector<std::string> hrefs;
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return hrefs;
    QString previous;
    forEachFragment(viewer->browser()->document(), [&](const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        // One link whose text changes format comes as several fragments.
        if (!href.isEmpty() && href != previous)
            hrefs.push_back(toStd(href));
        // Plain text resets this to empty, so a link that occurs again after other text is listed
        // again. Neighbouring links with the same target count as one.
        previous = href;
    });
    return hrefs;
}

std::vector<std::string> HelpViewerProbe::anchors() const
{
    std::vector<std::string> names;
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return names;
    forEachFragment(viewer->browser()->document(), [&](const QTextFragment& fragment) {
        for (const QString& name : fragment.charFormat().anchorNames())
            names.push_back(toStd(name));
    });
    return names;
}

std::vector<std::string> HelpViewerProbe::loadedResources() const
{
    std::vector<std::string> paths;
    if (HelpViewer* viewer = viewerOf(m_viewer)) {
        for (const QString& path : viewer->browser()->loadedResources())
            paths.push_back(toStd(path));
    }
    return paths;
}

std::string HelpViewerProbe::selectedContentsEntry() const
{
    HelpViewer* viewer = viewerOf(m_viewer);
    // Without a current item the answer is empty, the same as without a viewer.
    QTreeWidgetItem* item = viewer ? viewer->contentsTree()->currentItem() : nullptr;
    return item ? toStd(item->text(0)) : std::string();
}

// True means that the click was delivered to the first link with exactly this target, not that
// another page was loaded.
bool HelpViewerProbe::clickLink(const std::string& href)
{
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return false;
    settle();
    HelpBrowser* browser = viewer->browser();
    const QString wanted = QString::fromStdString(href);
    int position = -1;
    forEachFragment(browser->document(), [&](const QTextFragment& fragment) {
        // The test on `position` keeps the first match. The middle of the fragment is taken: one
        // that starts at 40 and is 9 characters long gives 44.
        if (position < 0 && fragment.charFormat().isAnchor() && fragment.charFormat().anchorHref() == wanted)
            position = fragment.position() + fragment.length() / 2;
    });
    if (position < 0)
        return false;

    // Scroll the link into view, then click the middle of one of its characters.
    QTextCursor cursor(browser->document());
    cursor.setPosition(position);
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
    settle();
    // cursorRect, anchorAt and the click all use viewport coordinates. The caret stands at the
    // left edge of its character, so two pixels to the right lies within the character.
    const QRect caret = browser->cursorRect(cursor);
    const QPoint point(caret.left() + 2, caret.center().y());
    // Makes sure that the wanted link really is under the point; otherwise the click would land on
    // something else and still be reported as done.
    if (browser->anchorAt(point) != wanted)
        return false;
    clickAt(browser->viewport(), point);
    return true;
}

bool HelpViewerProbe::clickContentsEntry(const std::string& name)
{
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return false;
    // The tree's page has to be in front and laid out before item rectangles mean anything, hence
    // the tab switch and settle first.
    viewer->tabs()->setCurrentWidget(viewer->contentsTree());
    settle();
    QTreeWidget* tree = viewer->contentsTree();
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    // Scrolling moves the rows, so the rectangle is read only afterwards. Among entries of the
    // same name the first one found is used.
    tree->scrollToItem(found.front());
    settle();
    const QRect rect = tree->visualItemRect(found.front());
    if (!rect.isValid())
        return false;
    clickAt(tree->viewport(), rect.center());
    return true;
}

bool HelpViewerProbe::chooseKeyword(const std::string& text)
{
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return false;
    // The tab widget switches by page, and the filter field's parent is taken to be that page.
    viewer->tabs()->setCurrentWidget(viewer->indexFilter()->parentWidget());
    QLineEdit* filter = viewer->indexFilter();
    filter->setFocus();
    // With the old text selected, the first typed character replaces it. An empty `text` types
    // nothing and leaves the old filter in place.
    filter->selectAll();
    for (const QChar c : QString::fromStdString(text)) {
        // The key code is 0 because the line edit inserts the event's text. Typing character by
        // character lets the filter react to each one, as it would for a user.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(filter, &key);
    }
    // No current entry after typing means there is nothing to choose, so Return is not sent.
    if (!viewer->indexList()->currentItem())
        return false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(filter, &enter);
    return true;
}

bool HelpViewerProbe::back()
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer && trigger(viewer->backAction());
}

bool HelpViewerProbe::forward()
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer && trigger(viewer->forwardAction());
}

bool HelpViewerProbe::home()
{
    HelpViewer* viewer = viewerOf(m_viewer);
    return viewer && trigger(viewer->homeAction());
}

bool HelpViewerProbe::close()
{
    HelpViewer* viewer = viewerOf(m_viewer);
    if (!viewer)
        return false;
    viewer->close();
    // The window deletes itself once control returns to the event loop; do that now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
