#pragma once
// A look into the help viewer that HtmlHelp opened, for tests and diagnostics, without Qt. It reads
// what a user would see (title, contents, index, page, links) and acts as a user would: clicking a
// link on the page with the mouse, clicking an entry of the contents, choosing a keyword of the
// index, pressing Back and Forward.
//
// A probe holds only the window handle; every call looks the viewer up again, so a probe of a
// closed viewer answers empty results and false.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

struct HelpContentsEntry
{
    std::string name;
    std::string topic; // as the contents file writes it; empty for a heading
    int depth = 0;     // 0 for the top level
};

class HelpViewerProbe
{
public:
    explicit HelpViewerProbe(HWND viewer) : m_viewer(viewer) {}

    bool isViewer() const; // the handle is an open help viewer
    bool isVisible() const;
    std::string windowTitle() const;

    std::vector<HelpContentsEntry> contents() const; // in tree order, depth first
    std::vector<std::string> indexKeywords() const;  // as listed, sub-entries indented

    // The page shown: its path inside the help file with the fragment ("/networks.htm#refresh"),
    // its <title>, its text, the targets of its links as written, the anchors it defines, and
    // the paths of everything the page loaded from the help file (the page first, then its
    // stylesheets and images).
    std::string currentTopic() const;
    std::string pageTitle() const;
    std::string pageText() const;
    std::vector<std::string> links() const;
    std::vector<std::string> anchors() const;
    std::vector<std::string> loadedResources() const;
    std::string selectedContentsEntry() const; // name of the current contents entry, or empty

    // User actions; false when the viewer is gone or the thing to act on is not there.
    bool clickLink(const std::string& href);          // a mouse click on the first link to href
    bool clickContentsEntry(const std::string& name); // a click on the first entry of that name
    bool chooseKeyword(const std::string& text);      // types into the index filter, presses Enter
    bool back();                                      // the Back button; false when unavailable
    bool forward();
    bool home();
    bool close(); // the window's close box

private:
    HWND m_viewer = nullptr;
};
