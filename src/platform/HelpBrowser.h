#pragma once
// The page area of the help viewer: a QTextBrowser whose every resource (pages, stylesheets,
// images) comes out of the open help file. Pages are addressed as "chm:/page.htm#anchor".
//
// A page can never make the browser read the user's files or the network: the file and remote
// schemes that QTextBrowser would otherwise load are refused. A page that the help file lacks is
// replaced by a short explanation, so that a broken link never leaves a blank window.

#include <QStringList>
#include <QTextBrowser>

class ChmFile;

class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    static constexpr const char* kScheme = "chm";

    explicit HelpBrowser(QWidget* parent = nullptr);

    // The file that resources come from; null shows nothing. The browser does not own it.
    void setHelpFile(const ChmFile* file);

    // The URL of a path inside the help file ("/page.htm", with an optional fragment).
    static QUrl urlForTopic(const QString& path, const QString& fragment = QString());

    // The resources served since the last page load began, as paths inside the help file; the
    // page itself comes first.
    const QStringList& loadedResources() const { return m_loadedResources; }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    const ChmFile* m_file = nullptr;
    QStringList m_loadedResources;
};
