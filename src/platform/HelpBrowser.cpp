#include "HelpBrowser.h"

#include "ChmFile.h"

#include <QStringDecoder>

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Links are resolved by the viewer, which knows which of them belong to the help file.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void HelpBrowser::setHelpFile(const ChmFile* file)
{
    m_file = file;
    clearHistory();
    clear();
}

QUrl HelpBrowser::urlForTopic(const QString& path, const QString& fragment)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setPath(path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A jump within the shown page loads nothing; anything else starts a new list.
    const bool samePage = name.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment);
    if (!samePage)
        m_loadedResources.clear();
    QTextBrowser::doSetSource(name, type);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (!m_file || name.scheme() != QLatin1String(kScheme))
        return QVariant();
    const std::string path = ChmFile::normalisePath(name.path(QUrl::FullyDecoded).toStdString());
    const std::optional<std::string> bytes = m_file->read(path);
    if (bytes)
        m_loadedResources.append(QString::fromStdString(path));

    if (type == QTextDocument::HtmlResource) {
        if (!bytes) {
            return tr("<html><head><title>Page not found</title></head><body><h1>Page not found</h1>"
                      "<p>This help file has no page named <b>%1</b>.</p></body></html>")
                .arg(QString::fromStdString(path).toHtmlEscaped());
        }
        // Pages name their encoding in a meta element; help files without one are usually UTF-8
        // or its ASCII subset.
        const QByteArray data = QByteArray::fromStdString(*bytes);
        QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        return QString(decoder(data));
    }
    if (!bytes)
        return QVariant();
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
    return QByteArray::fromStdString(*bytes);
}
