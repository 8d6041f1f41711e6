// Kiv from the outside on a Wayland desktop, as GNOME and KDE start one today: the program itself
// (build/bin/kiv) runs on Qt's Wayland platform under a headless compositor, its tray icon is a
// StatusNotifierItem on a private session bus, and this test plays the desktop's tray host: it
// registers with the StatusNotifierWatcher (the one from Debian's packages), reads the icon's
// picture and activates the icon as a click would. Where the windows are comes from the
// compositor's scene graph and what they show from its screenshots (its debug protocol); the
// compositor has no input devices, so nothing here is typed or clicked.
//
// Runs under run_wayland_e2e.sh; every folder that the program or the simulated adapter keep
// things in is a fresh one of this test's own, and the adapter remembers the office network's
// profile, so that it is connected.
//
// Arguments: the folder of the built programs (kiv, kivctl) and the source folder.

#include "E2eSupport.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// ---- Windows in the compositor -------------------------------------------------------------------

struct View
{
    std::string role;  // xdg_toplevel for a program's window
    std::string title; // the window's title
    std::string appId; // the program's
    QRect rect;        // on the screen, the program's own frame included
};

// Every view of the compositor's scene graph, as its debug stream describes them.
std::vector<View> views()
{
    static const std::regex head(
        R"re(View \d+ \(role ([^,]+), PID \d+, surface ID \d+, (.*), 0x[0-9a-f]+\):)re");
    static const std::regex window(R"re(top-level window '([^']*)' of (\S*))re");
    static const std::regex position(R"re(position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))re");
    std::vector<View> found;
    std::istringstream lines(run("weston-debug scene-graph 2>/dev/null"));
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_search(text, m, head)) {
            View v;
            v.role = m[1];
            const std::string description = m[2];
            if (std::smatch w; std::regex_search(description, w, window)) {
                v.title = w[1];
                v.appId = w[2];
            }
            found.push_back(v);
        } else if (!found.empty() && std::regex_search(text, m, position)) {
            const int left = std::stoi(m[1]), top = std::stoi(m[2]);
            found.back().rect = QRect(QPoint(left, top), QPoint(std::stoi(m[3]) - 1, std::stoi(m[4]) - 1));
        }
    }
    return found;
}

// The main window (its title is "Kiv"), while it is shown.
std::optional<View> mainWindow()
{
    for (const View& v : views()) {
        if (v.role == "xdg_toplevel" && v.appId == "kiv" && v.title == "Kiv") {
            return v;
        }
    }
    return std::nullopt;
}

// Kiv's popup menu, which is a window of its own on this desktop.
std::optional<View> menuWindow()
{
    for (const View& v : views()) {
        if (v.role == "xdg_toplevel" && v.appId == "kiv" && v.title != "Kiv" && v.rect.width() < 400) {
            return v;
        }
    }
    return std::nullopt;
}

// The whole screen, through the compositor's screenshooter.
QImage screenshot(const fs::path& folder)
{
    fs::create_directories(folder);
    run("cd '" + folder.string() + "' && weston-screenshooter >/dev/null 2>&1");
    QImage shot;
    for (const auto& entry : fs::directory_iterator(folder)) {
        shot = QImage(QString::fromStdString(entry.path().string())).convertToFormat(QImage::Format_RGB32);
        fs::remove(entry.path());
    }
    return shot;
}

// ---- The tray ----------------------------------------------------------------------------------------

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
constexpr int kCallTimeoutMs = 5000;

QDBusMessage getProperty(const QString& service, const QString& path, const QString& interface,
                         const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    return QDBusConnection::sessionBus().call(get, QDBus::Block, kCallTimeoutMs);
}

QVariant propertyValue(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

bool watcherRuns()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher).value();
}

bool watcherHasHost()
{
    return propertyValue(getProperty(kWatcher, kWatcherPath, kWatcher,
                                     QStringLiteral("IsStatusNotifierHostRegistered")))
        .toBool();
}

// An icon that the watcher knows: its bus name and object path.
struct Item
{
    QString service;
    QString path;
};

std::vector<Item> registeredItems()
{
    std::vector<Item> items;
    const QStringList names = propertyValue(getProperty(kWatcher, kWatcherPath, kWatcher,
                                                        QStringLiteral("RegisteredStatusNotifierItems")))
                                  .toStringList();
    for (const QString& name : names) {
        // "service" alone stands for the item at its usual path.
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        items.push_back(slash < 0 ? Item{name, QStringLiteral("/StatusNotifierItem")}
                                  : Item{name.left(slash), name.mid(slash)});
    }
    return items;
}

// What a host does when the user clicks the icon (Activate) or right-clicks it (ContextMenu).
bool callItem(const Item& item, const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(item.service, item.path, kItemInterface, method);
    call << 0 << 0;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs).type() ==
           QDBusMessage::ReplyMessage;
}

// Which tray picture the icon shows: its largest picture over grey, the nearest tray picture wins.
std::string itemPicture(const Item& item)
{
    const QVariant value =
        propertyValue(getProperty(item.service, item.path, kItemInterface, QStringLiteral("IconPixmap")));
    if (!value.canConvert<QDBusArgument>()) {
        return {};
    }
    const QDBusArgument pictures = qvariant_cast<QDBusArgument>(value);
    QImage largest;
    pictures.beginArray();
    while (!pictures.atEnd()) {
        int width = 0, height = 0;
        QByteArray argb; // ARGB32, each pixel in network byte order
        pictures.beginStructure();
        pictures >> width >> height >> argb;
        pictures.endStructure();
        if (width <= largest.width() || argb.size() < qsizetype(4) * width * height) {
            continue;
        }
        largest = QImage(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto* p =
                    reinterpret_cast<const unsigned char*>(argb.constData()) + 4 * (y * width + x);
                largest.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        }
    }
    pictures.endArray();
    if (largest.isNull()) {
        return {};
    }
    QImage shown(largest.size(), QImage::Format_RGB32);
    shown.fill(qRgb(128, 128, 128));
    QPainter painter(&shown);
    painter.drawImage(0, 0, largest);
    painter.end();
    return nearestTrayPicture(shown);
}

// The desktop's tray host, played by this test on a bus connection of its own: it comes when it
// registers with the watcher and goes when its connection closes.
class TrayHost
{
public:
    bool join()
    {
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray-host")));
        const QString name = QStringLiteral("org.kde.StatusNotifierHost-%1").arg(::getpid());
        if (!m_connection->isConnected() || !m_connection->registerService(name)) {
            return false;
        }
        QDBusMessage registration = QDBusMessage::createMethodCall(
            kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisterStatusNotifierHost"));
        registration << name;
        return m_connection->call(registration, QDBus::Block, kCallTimeoutMs).type() ==
               QDBusMessage::ReplyMessage;
    }
    void leave()
    {
        if (m_connection) {
            m_connection.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
        }
    }
    ~TrayHost() { leave(); }

private:
    std::unique_ptr<QDBusConnection> m_connection;
};

// ---- The test --------------------------------------------------------------------------------------

class WaylandEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("kiv-wayland-e2e-" + std::to_string(::getpid()));
        prepareFolders(m_root);
        ::setenv("QT_QPA_PLATFORM", "wayland", 1);
        m_watcher = std::make_unique<Process>(std::vector<std::string>{toolPath("status-notifier-watcher")});
        ASSERT_TRUE(eventually([] { return watcherRuns(); })) << "the StatusNotifierWatcher did not start";
    }

    void TearDown() override
    {
        m_kiv.reset();
        m_host.leave();
        m_watcher.reset();
        fs::remove_all(m_root);
    }

    // As a user who hid the window before Kiv last ended leaves it.
    void saveWindowHidden()
    {
        const fs::path folder = m_root / "config/kiv/registry";
        fs::create_directories(folder);
        fs::permissions(m_root / "config/kiv", fs::perms::owner_all, fs::perm_options::replace);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(folder / "HKEY_CURRENT_USER.reg")
            << "[HKEY_CURRENT_USER\\Software\\Kiv\\Kiv]\n\"UiState\"=dword:00000000\n";
        fs::permissions(folder / "HKEY_CURRENT_USER.reg", fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
    }

    void startKiv(const char* program = "kiv")
    {
        m_kiv = std::make_unique<Process>(std::vector<std::string>{(g_binaries / program).string()});
    }
    int kivctl(const char* command)
    {
        Process ctl({(g_binaries / "kivctl").string(), command});
        return ctl.wait(10s).value_or(-1);
    }
    // Kiv's icon, once the watcher has it.
    std::optional<Item> kivIcon()
    {
        std::optional<Item> icon;
        eventually([&] {
            const std::vector<Item> items = registeredItems();
            if (items.size() == 1) {
                icon = items.front();
            }
            return icon.has_value();
        });
        return icon;
    }
    // The size of the window that Kiv saved at its end.
    QSize savedSize()
    {
        const auto settings = mainWindowSettings(m_root / "config");
        if (settings.count("Placement") == 0) {
            return {};
        }
        const std::vector<int> placement = hexBytes(settings.at("Placement"));
        if (placement.size() != 44) {
            return {};
        }
        return QSize(int32At(placement, 36) - int32At(placement, 28),
                     int32At(placement, 40) - int32At(placement, 32));
    }

    fs::path m_root;
    std::unique_ptr<Process> m_watcher;
    TrayHost m_host;
    std::unique_ptr<Process> m_kiv;
};

// A tray host often starts after the programs of the session. The icon must reach it all the
// same; and its menu, open when an exit request comes, must not hold the program up.
TEST_F(WaylandEndToEnd, ATrayHostThatComesLaterGetsTheIconAndAnOpenMenuDoesNotHoldUpTheExit)
{
    saveWindowHidden();
    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); }))
        << "without a tray the window shows, though it was hidden when Kiv last ended";

    ASSERT_TRUE(m_host.join());
    const std::optional<Item> icon = kivIcon();
    ASSERT_TRUE(icon.has_value()) << "the icon never came to the tray host that started after Kiv";
    // Connected to the office's strongest access point (signal 74 to 82 of 113).
    EXPECT_TRUE(eventually([&] { return itemPicture(*icon) == "good-signal"; }))
        << "the icon shows " << itemPicture(*icon);

    ASSERT_TRUE(callItem(*icon, "ContextMenu"));
    ASSERT_TRUE(eventually([] { return menuWindow().has_value(); })) << "the menu did not open";
    ASSERT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0)) << "the open menu kept the program from ending";
}

// The compositor places the window; what Kiv keeps of it is its size, which comes back whole at
// every start. The icon's click shows the window that the last run left hidden.
TEST_F(WaylandEndToEnd, TheIconShowsTheWindowAndRestartsKeepItsSize)
{
    ASSERT_TRUE(m_host.join());
    saveWindowHidden();
    startKiv();
    const std::optional<Item> icon = kivIcon();
    ASSERT_TRUE(icon.has_value()) << "no icon came to the tray host";
    EXPECT_FALSE(mainWindow().has_value()) << "the window was hidden when Kiv last ended";
    ASSERT_TRUE(callItem(*icon, "Activate"));
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the click did not show the window";
    const QSize first = mainWindow()->rect.size();
    ASSERT_EQ(kivctl("exit"), 0);
    ASSERT_EQ(m_kiv->wait(15s), std::optional<int>(0));
    EXPECT_EQ(savedSize(), first) << "the size saved is the window's, frame included";

    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        startKiv();
        ASSERT_TRUE(eventually([] { return mainWindow().has_value(); }));
        // The compositor may still be settling the window: its size must come to the first one's.
        EXPECT_TRUE(eventually([&] { return mainWindow() && mainWindow()->rect.size() == first; }))
            << "first " << first.width() << "x" << first.height() << ", now " << mainWindow()->rect.width()
            << "x" << mainWindow()->rect.height();
        ASSERT_EQ(kivctl("exit"), 0);
        ASSERT_EQ(m_kiv->wait(15s), std::optional<int>(0));
        EXPECT_EQ(savedSize(), first);
    }
}

// Without a tray (GNOME's desktop as it ships has none), starting Kiv again from its desktop
// entry is the only way back to a window that the user closed.
TEST_F(WaylandEndToEnd, WithoutATrayASecondStartShowsTheHiddenWindowAndEndsSilently)
{
    ASSERT_TRUE(m_host.join());
    saveWindowHidden();
    startKiv();
    ASSERT_TRUE(kivIcon().has_value()) << "no icon came to the tray host";
    EXPECT_FALSE(mainWindow().has_value());

    m_host.leave();
    ASSERT_TRUE(eventually([] { return !watcherHasHost(); })) << "the watcher still counts the host";
    const fs::path output = m_root / "second-start.txt";
    Process second({(g_binaries / "kiv").string()}, output);
    EXPECT_EQ(second.wait(15s), std::optional<int>(0));
    EXPECT_EQ(test_support::readFile(output), "") << "the second start prints nothing";
    EXPECT_TRUE(eventually([] { return mainWindow().has_value(); }))
        << "the running Kiv's window did not show";

    ASSERT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

// The skinned look's window is cut from a picture: beside its title tab the desktop shows.
TEST_F(WaylandEndToEnd, TheSkinnedLookShowsTheDesktopBesideItsTitleTab)
{
    ASSERT_TRUE(m_host.join());
    // The desktop as it stays, once the compositor's fade-in at its start is over.
    QImage desktop;
    ASSERT_TRUE(eventually([&] {
        const QImage previous = desktop;
        desktop = screenshot(m_root / "shots");
        return !desktop.isNull() && desktop == previous;
    })) << "the desktop never settled";
    startKiv("skinned/kiv");
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    const QRect window = mainWindow()->rect;
    // Left of the tab and right of it, at the window's top; and the middle, which the window covers.
    const std::vector<QPoint> outside = {window.topLeft() + QPoint(2, 2), window.topRight() + QPoint(-2, 2)};
    const QPoint inside = window.center();
    QImage shot;
    const bool shaped = eventually([&] {
        shot = screenshot(m_root / "shots");
        if (shot.isNull() || shot.pixel(inside) == desktop.pixel(inside)) {
            return false; // not drawn yet
        }
        for (const QPoint& p : outside) {
            if (shot.pixel(p) != desktop.pixel(p)) {
                return false;
            }
        }
        return true;
    });
    EXPECT_TRUE(shaped) << "beside the tab the screen shows #" << std::hex
                        << (shot.pixel(outside[0]) & 0xFFFFFF) << " and #"
                        << (shot.pixel(outside[1]) & 0xFFFFFF) << ", the desktop #"
                        << (desktop.pixel(outside[0]) & 0xFFFFFF) << " and #"
                        << (desktop.pixel(outside[1]) & 0xFFFFFF);
    ASSERT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    // The test draws pictures only in memory; the programs it starts get the Wayland platform.
    return e2e::runTests(argc, argv, "offscreen");
}
