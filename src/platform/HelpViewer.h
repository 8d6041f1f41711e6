#pragma once
// The help window that HtmlHelp shows: a contents tree and a keyword index on the left, the page
// on the right, and Back, Forward and Home buttons above. Everything it shows comes from one
// compiled help file (ChmFile); links between its pages stay inside the file, and links to web
// addresses go to the desktop's browser.
//
// The window is a top-level window of its own, not a child of its owner: a modal dialog that
// disables the owner must not disable the help that explains it. It follows its owner only in
// dying with it. Closing the window destroys it.

#include <QPointer>
#include <QWidget>

#include <memory>

class ChmFile;
class HelpBrowser;
class QAction;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // Shows the file's contents, index and title; the page stays empty until showTopic.
    void openFile(std::unique_ptr<ChmFile> file);
    const ChmFile* helpFile() const { return m_file.get(); }

    // Shows a topic given as the help file writes them ("page.htm#anchor", "/page.htm",
    // "kiv.chm::/page.htm"); an empty topic shows the file's default topic.
    void showTopic(const QString& topic);
    QString defaultTopic() const;

    // The viewer is destroyed when `owner` is; null unties it.
    void setOwner(QWidget* owner);

    // The window's parts, for the Qt-free probe that tests use.
    HelpBrowser* browser() const { return m_browser; }
    QTreeWidget* contentsTree() const { return m_contents; }
    QLineEdit* indexFilter() const { return m_indexFilter; }
    QListWidget* indexList() const { return m_index; }
    QTabWidget* tabs() const { return m_tabs; }
    QAction* backAction() const { return m_back; }
    QAction* forwardAction() const { return m_forward; }
    QAction* homeAction() const { return m_home; }

    // The viewer's own URL for a link found on the current page; invalid when the link leads
    // out of the help file.
    QUrl resolveLink(const QUrl& link) const;

    static constexpr int kTopicRole = Qt::UserRole;

private:
    void fillContents();
    void fillIndex();
    void followLink(const QUrl& link);
    void openItemTopic(const QString& topic);
    void selectContentsFor(const QUrl& url);
    void filterIndex(const QString& text);

    std::unique_ptr<ChmFile> m_file;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_ownerConnection;
    HelpBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QListWidget* m_index = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
    bool m_syncing = false;   // the tree's selection follows the page without navigating again
    bool m_freshFile = false; // no page of the open file has been shown yet
};
