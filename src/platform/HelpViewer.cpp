#include "HelpViewer.h"

#include "ChmFile.h"
#include "HelpBrowser.h"
#include "HelpSitemap.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

QString fromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The path of a topic as the help file writes it, for comparing pages.
QString pathOfTopic(const QString& topic)
{
    return fromBytes(ChmFile::normalisePath(topic.toStdString()));
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpViewer"));

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_home = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"));

    m_contents = new QTreeWidget;
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);

    auto* indexPage = new QWidget;
    m_indexFilter = new QLineEdit;
    m_indexFilter->setPlaceholderText(tr("Type a keyword"));
    m_index = new QListWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(m_index);

    m_tabs = new QTabWidget;
    m_tabs->addTab(m_contents, tr("Contents"));
    m_tabs->addTab(indexPage, tr("Index"));

    m_browser = new HelpBrowser;

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 600});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(860, 600);

    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home, &QAction::triggered, this, [this] { showTopic(QString()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::selectContentsFor);

    // The page follows the selection, whether it moved by mouse or by keyboard.
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !m_syncing)
            openItemTopic(item->data(0, kTopicRole).toString());
    });
    connect(m_indexFilter, &QLineEdit::textEdited, this, &HelpViewer::filterIndex);
    connect(m_indexFilter, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = m_index->currentItem())
            openItemTopic(item->data(kTopicRole).toString());
    });
    connect(m_index, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openItemTopic(item->data(kTopicRole).toString()); });
}

HelpViewer::~HelpViewer()
{
    // The browser reads from the file while it is torn down; let it go first.
    m_browser->setHelpFile(nullptr);
}

void HelpViewer::openFile(std::unique_ptr<ChmFile> file)
{
    m_browser->setHelpFile(file.get());
    m_freshFile = true;
    m_file = std::move(file);
    const QString title = fromBytes(m_file->title());
    setWindowTitle(title.isEmpty() ? QFileInfo(fromBytes(m_file->fileName())).completeBaseName() : title);
    fillContents();
    fillIndex();
}

void HelpViewer::fillContents()
{
    m_syncing = true;
    m_contents->clear();
    if (const std::optional<std::string> sitemap = m_file->read(m_file->contentsFile())) {
        // Each entry hangs below the last entry one level up; a list that skips levels hangs
        // its entries below the deepest entry there is.
        std::vector<QTreeWidgetItem*> parents;
        for (const SitemapEntry& entry : HelpSitemap::parse(*sitemap)) {
            const std::size_t depth = std::min(static_cast<std::size_t>(entry.depth), parents.size());
            parents.resize(depth);
            QTreeWidgetItem* item =
                depth == 0 ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(parents.back());
            item->setText(0, fromBytes(entry.name));
            item->setData(0, kTopicRole, fromBytes(entry.local));
            item->setIcon(
                0, style()->standardIcon(entry.local.empty() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
            parents.push_back(item);
        }
    }
    m_contents->expandAll();
    m_syncing = false;
}

void HelpViewer::fillIndex()
{
    m_index->clear();
    m_indexFilter->clear();
    const std::optional<std::string> sitemap = m_file->read(m_file->indexFile());
    if (!sitemap)
        return;
    for (const SitemapEntry& entry : HelpSitemap::parse(*sitemap)) {
        auto* item =
            new QListWidgetItem(QString(entry.depth * 4, QLatin1Char(' ')) + fromBytes(entry.name), m_index);
        item->setData(kTopicRole, fromBytes(entry.local));
    }
}

QString HelpViewer::defaultTopic() const
{
    if (!m_file)
        return QString();
    if (!m_file->defaultTopic().empty() && m_file->contains(m_file->defaultTopic()))
        return fromBytes(m_file->defaultTopic());
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        const QString topic = (*it)->data(0, kTopicRole).toString();
        if (!topic.isEmpty())
            return topic;
    }
    return QStringLiteral("/index.htm");
}

void HelpViewer::showTopic(const QString& topic)
{
    if (!m_file)
        return;
    std::string fragment;
    const std::string path =
        ChmFile::normalisePath((topic.isEmpty() ? defaultTopic() : topic).toStdString(), &fragment);
    m_browser->setSource(HelpBrowser::urlForTopic(fromBytes(path), fromBytes(fragment)),
                         QTextDocument::HtmlResource);
    // The browser keeps the page it showed last in its history, even when told to forget; the
    // first page of a new file must not lead back into the old one.
    if (m_freshFile) {
        m_browser->clearHistory();
        m_freshFile = false;
    }
}

void HelpViewer::openItemTopic(const QString& topic)
{
    // Headings without a page of their own only fold and unfold.
    if (!topic.isEmpty())
        showTopic(topic);
}

void HelpViewer::setOwner(QWidget* owner)
{
    if (m_ownerConnection)
        disconnect(m_ownerConnection);
    m_owner = owner;
    if (owner) {
        // Destroyed at once rather than later, so that a help request in between never finds a
        // viewer on its way out.
        m_ownerConnection = connect(owner, &QObject::destroyed, this, [this] { delete this; });
    }
}

QUrl HelpViewer::resolveLink(const QUrl& link) const
{
    const QString text = link.toString();
    // "ms-its:kiv.chm::/page.htm", "mk:@MSITStore:kiv.chm::/page.htm" and "kiv.chm::/page.htm"
    // all point into a help file; this viewer shows the one it has open.
    if (const qsizetype inside = text.indexOf(QLatin1String("::")); inside >= 0) {
        std::string fragment;
        const std::string path = ChmFile::normalisePath(text.mid(inside + 2).toStdString(), &fragment);
        return HelpBrowser::urlForTopic(fromBytes(path), fromBytes(fragment));
    }
    if (link.isRelative()) {
        QUrl base = m_browser->source();
        if (!base.isValid() || base.scheme() != QLatin1String(HelpBrowser::kScheme))
            base = HelpBrowser::urlForTopic(QStringLiteral("/"));
        return base.resolved(link);
    }
    if (link.scheme() == QLatin1String(HelpBrowser::kScheme))
        return link;
    return QUrl();
}

void HelpViewer::followLink(const QUrl& link)
{
    const QUrl target = resolveLink(link);
    if (target.isValid()) {
        const std::string path = ChmFile::normalisePath(target.path(QUrl::FullyDecoded).toStdString());
        m_browser->setSource(HelpBrowser::urlForTopic(fromBytes(path), target.fragment()),
                             QTextDocument::HtmlResource);
        return;
    }
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(link);
}

void HelpViewer::selectContentsFor(const QUrl& url)
{
    const QString page = pathOfTopic(url.path(QUrl::FullyDecoded));
    const QString fragment = url.fragment();
    QTreeWidgetItem* best = nullptr;
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        const QString topic = (*it)->data(0, kTopicRole).toString();
        if (topic.isEmpty())
            continue;
        std::string itemFragment;
        const QString itemPage = fromBytes(ChmFile::normalisePath(topic.toStdString(), &itemFragment));
        if (itemPage.compare(page, Qt::CaseInsensitive) != 0)
            continue;
        if (fromBytes(itemFragment) == fragment) {
            best = *it;
            break;
        }
        if (!best)
            best = *it;
    }
    m_syncing = true;
    if (best) {
        m_contents->setCurrentItem(best);
        m_contents->scrollToItem(best);
    } else {
        // A page outside the contents leaves no entry current, so that a click on any entry,
        // even the one that was current before, shows its page again.
        m_contents->setCurrentItem(nullptr);
    }
    m_syncing = false;
}

void HelpViewer::filterIndex(const QString& text)
{
    const QString wanted = text.trimmed();
    for (int row = 0; row < m_index->count(); ++row) {
        QListWidgetItem* item = m_index->item(row);
        if (item->text().trimmed().startsWith(wanted, Qt::CaseInsensitive)) {
            m_index->setCurrentItem(item);
            m_index->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
    // Nothing matches: Enter must not open a keyword that the user did not type.
    m_index->setCurrentItem(nullptr);
}
