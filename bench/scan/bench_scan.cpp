// How long one scan result takes on its whole road into the network list, against two floors.
//
// The road: the adapter library's event buffer of n scan-entry records (real BSS records, read by
// the library's own element parser) goes through the monitor callback, which decodes every access
// point and posts one scan notification; the window's handler puts every entry into the network
// list (AddOrUpdateNetwork, with its current and profile flags), sorts once, and the list is
// painted. The lists are shown on Qt's offscreen display, whose windows paint into pictures in
// memory, and every figure ends when the event loop has nothing left to do: the list has been
// painted the way a shown window is, by the event loop, once everything it asked for is done.
//
// The control floor: the same networks, already decoded, inserted once as rows into the same list
// control, sorted once and painted.
// The Qt floor: the same networks put straight into a Qt table model under a QTreeView (no
// platform layer, see QtListFloor.h), sorted once and painted.
//
// Figures for 50, 500 and 5000 access points, each the median of several scans, the three sizes
// taking turns after a round of each that is not counted:
//   scan_<n>_floor            the control floor
//   scan_<n>_qt_floor         the Qt floor
//   scan_<n>_first            a scan into the emptied list (the user's refresh), with its ratios
//                             to the control floor (_ratio) and to the Qt floor (_qt_ratio): the
//                             median of each round's ratio, since a round takes its times moments
//                             apart and a slow spell of the machine then falls on both sides
//   scan_<n>_repeat           a scan over the rows of the previous one (the timer's), which finds
//                             the same access points with other signals; ratios likewise
//   scan_<n>_first_work       the first scan's own work: its callback and its handler
//   scan_<n>_callback         the repeat scan's part on the library's thread: the monitor
//                             callback decoding every access point and posting the notification
//   scan_<n>_handler          the repeat scan's handler on the user-interface thread (without
//                             the paint that follows it)
//   scan_<n>_sort_each_update the repeat scan when every update sorts the list (50 and 500 only)
//   scan_first_growth, scan_repeat_growth
//                             the exponent k of t(n) - t(50) ~ n^k fitted between 500 and 5000:
//                             taking the 50-point time off as the fixed part, 1 is linear growth
//   scan_first_work_growth    the same of the first scan's own work, its callback and handler,
//                             without the list's layout and paint that follow
//   scan_floor_growth, scan_qt_floor_growth
//                             the same of the two floors: what the fitting makes of the toolkit's
//                             own part (a list of 40 rows that first needs a scroll bar costs the
//                             toolkit more than one of 400, so the 50-point figure can exceed the
//                             500-point one, and the fit has no answer: the figure is "none")
//
// `bench_scan 5000` measures one size only (for a profiler), without the growth figures.
#include "BssRecordBuilder.h"
#include "ListDialogTemplate.h"
#include "QtListFloor.h"
#include "WindowTable.h"

#include "adapter/MonitorCallbacks.h"
#include "adapter/NotifyMessages.h"
#include "adapter/ScanNfy.h"
#include "networks/NetworkList.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "platform/MessageQueue.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using test_support::kListId;

// The main window's part of the road: the scan handler's loop over the entries.
class CScanHost : public CDialog
{
public:
    CNetworkList m_networks;
    std::string m_connected;
    std::set<std::string> m_profiles;
    bool m_sortOnce = true;
    double m_handlerMs = 0;

    LRESULT OnScanNotify(WPARAM wParam, LPARAM)
    {
        const Clock::time_point start = Clock::now();
        const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
        if (auto* scan = DYNAMIC_DOWNCAST(CScanNfy, object.get())) {
            std::unique_ptr<CKivListCtrl::CSortDeferral> deferral;
            if (m_sortOnce) {
                deferral = std::make_unique<CKivListCtrl::CSortDeferral>(m_networks.GetListCtrl());
            }
            // Taken over, as the main window's handler takes the entries of networks without
            // a profile (this host has no profile list to hand them to).
            for (CBssEntry& entry : scan->m_entries) {
                const bool current = !m_connected.empty() && entry.ssid() == m_connected;
                const bool hasProfile = m_profiles.count(entry.ssid()) != 0;
                m_networks.AddOrUpdateNetwork(std::move(entry), current, hasProfile);
            }
            if (deferral) {
                deferral->Finish();
            }
        }
        m_handlerMs = millisecondsSince(start);
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScanHost, CDialog)
ON_MESSAGE(WM_NFY_SCAN, OnScanNotify)
END_MESSAGE_MAP()

// n access points: every fifth shares its network with the one before, names in no order and of
// mixed letter case, every kind of signal, channel and security. Another `drift` gives the same
// access points other signals, as the next scan of the same place finds them.
std::vector<std::uint8_t> scanBuffer(int n, int drift)
{
    std::vector<int> numbers(static_cast<std::size_t>(n));
    std::iota(numbers.begin(), numbers.end(), 0);
    std::mt19937 random(42);
    std::shuffle(numbers.begin(), numbers.end(), random);

    std::vector<std::uint8_t> buffer;
    std::string name;
    for (int i = 0; i < n; ++i) {
        if (i % 5 != 1) {
            char text[33];
            std::snprintf(text, sizeof text, i % 2 ? "net-%05d" : "Net-%05d",
                          numbers[static_cast<std::size_t>(i)]);
            name = text;
        }
        testing_bss::ApFields apFields;
        apFields.ssid = name;
        apFields.bssid = {0x02,
                          0x00,
                          static_cast<std::uint8_t>(i >> 16),
                          static_cast<std::uint8_t>(i >> 8),
                          static_cast<std::uint8_t>(i),
                          0x01};
        apFields.signal = static_cast<std::int8_t>((i * 37 + drift) % 113);
        apFields.channel = static_cast<std::uint8_t>(1 + i % 13);
        apFields.capability =
            static_cast<std::uint16_t>((i % 7 == 0 ? 0x0000 : 0x0001) | (i % 3 == 0 ? 0x0010 : 0));
        apFields.rsn = i % 4 == 0;
        apFields.wmm = i % 2 == 0;
        const std::vector<std::uint8_t> event =
            testing_bss::EventRecord(3001, testing_bss::BuildBssRecord(apFields));
        buffer.insert(buffer.end(), event.begin(), event.end());
    }
    return buffer;
}

// The scan's entries as the callback decodes them, grouped into networks in report order.
std::vector<std::vector<CBssEntry>> decodedNetworks(const std::vector<std::uint8_t>& buffer)
{
    std::vector<std::vector<CBssEntry>> networks;
    std::size_t at = 0;
    std::string last;
    while (at + 8 <= buffer.size()) {
        const std::uint32_t length = buffer[at + 4] | (buffer[at + 5] << 8) | (buffer[at + 6] << 16) |
                                     (static_cast<std::uint32_t>(buffer[at + 7]) << 24);
        CBssEntry entry(buffer.data() + at + 8);
        if (networks.empty() || entry.ssid() != last) {
            networks.emplace_back();
        }
        last = entry.ssid();
        networks.back().push_back(entry);
        at += 8 + length;
    }
    return networks;
}

// Runs the event loop until it has nothing left to do: our posted messages, Qt's posted events,
// the views' delayed layouts and the paints they ask for.
void settle()
{
    AfxPumpMessages();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0;
         round < 20 && dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents); ++round) {
    }
}

struct Figures
{
    double floor = 0, qtFloor = 0, first = 0, repeat = 0, callback = 0, handler = 0, sortEach = 0;
    double firstWork = 0; // the first scan's callback and handler
    double firstRatio = 0, firstQtRatio = 0, repeatRatio = 0, repeatQtRatio = 0;
};

// The Qt floor's rows: one per network, with its strongest access point's level and the other
// cells of the entry that made it.
std::vector<QtListRow> qtRows(const std::vector<std::vector<CBssEntry>>& networks)
{
    std::vector<QtListRow> rows;
    rows.reserve(networks.size());
    for (const std::vector<CBssEntry>& network : networks) {
        const CBssEntry& first = network.front();
        QtListRow row;
        row.name = QString::fromStdString(first.ssid());
        for (const CBssEntry& entry : network) {
            row.level = std::max(row.level, entry.level());
        }
        row.security = first.security();
        row.channel = QString::number(first.record().Channel);
        row.infrastructure = (first.record().Capability & BSS_CAPABILITY_ESS) != 0;
        row.feature = QString::fromStdString(first.featureText());
        rows.push_back(std::move(row));
    }
    return rows;
}

// One size's scan and its samples. The sizes take turns round by round (see main), so that a
// slow moment of the machine falls on all of them alike: the growth figures compare differences
// of the three sizes' medians, and a shift of the machine between sizes would swamp the small
// difference between 50 and 500 points.
class SizeRun
{
public:
    SizeRun(CScanHost& host, QtListFloor& qtFloor, int n)
        : m_host(host), m_qtFloor(qtFloor), m_n(n), m_buffer(scanBuffer(n, 0)),
          m_nextBuffer(scanBuffer(n, 29)), m_networks(decodedNetworks(m_buffer))
    {
        m_connected = m_networks[m_networks.size() / 2].front().ssid();
        for (std::size_t i = 0; i < m_networks.size(); i += 3) {
            m_profiles.insert(m_networks[i].front().ssid());
        }
    }

    int size() const { return m_n; }

    // One sample of every figure.
    void Round()
    {
        m_host.m_connected = m_connected;
        m_host.m_profiles = m_profiles;
        CKivListCtrl& list = m_host.m_networks.GetListCtrl();

        m_host.m_networks.RemoveAllNetworks();
        settle();
        Clock::time_point start = Clock::now();
        {
            CKivListCtrl::CSortDeferral deferral(list);
            for (const std::vector<CBssEntry>& network : m_networks) {
                const std::string& name = network.front().ssid();
                auto item = std::make_unique<CSsidItem>(network.front(), name == m_connected,
                                                        m_profiles.count(name) != 0);
                for (std::size_t e = 1; e < network.size(); ++e) {
                    item->Update(network[e], item->m_current, item->m_hasProfile);
                }
                list.InsertItem(std::move(item), -1);
            }
            deferral.Finish();
        }
        settle();
        m_floor.push_back(millisecondsSince(start));

        m_qtFloor.Show({});
        settle();
        start = Clock::now();
        m_qtFloor.Show(qtRows(m_networks));
        settle();
        m_qt.push_back(millisecondsSince(start));

        m_host.m_networks.RemoveAllNetworks();
        settle();
        start = Clock::now();
        runScan(m_buffer);
        m_first.push_back(millisecondsSince(start));
        m_firstWork.push_back(m_callbackMs + m_host.m_handlerMs);

        // The next scans find other signals, so that levels change and the list is painted again.
        start = Clock::now();
        runScan(m_nextBuffer);
        m_repeat.push_back(millisecondsSince(start));
        m_callback.push_back(m_callbackMs);
        m_handler.push_back(m_host.m_handlerMs);

        if (m_n <= 500) {
            m_host.m_sortOnce = false;
            start = Clock::now();
            runScan(m_buffer);
            m_sortEach.push_back(millisecondsSince(start));
            m_host.m_sortOnce = true;
        }
    }

    // Drops every sample taken so far.
    void ForgetSamples()
    {
        for (std::vector<double>* samples :
             {&m_floor, &m_qt, &m_first, &m_firstWork, &m_repeat, &m_callback, &m_handler, &m_sortEach}) {
            samples->clear();
        }
    }

    Figures Medians() const
    {
        Figures f;
        f.floor = median(m_floor);
        f.qtFloor = median(m_qt);
        f.first = median(m_first);
        f.repeat = median(m_repeat);
        f.callback = median(m_callback);
        f.handler = median(m_handler);
        f.sortEach = m_sortEach.empty() ? 0 : median(m_sortEach);
        f.firstWork = median(m_firstWork);
        const auto ratios = [](const std::vector<double>& road, const std::vector<double>& floor) {
            std::vector<double> each;
            for (std::size_t i = 0; i < road.size(); ++i) {
                each.push_back(road[i] / floor[i]);
            }
            return median(each);
        };
        f.firstRatio = ratios(m_first, m_floor);
        f.firstQtRatio = ratios(m_first, m_qt);
        f.repeatRatio = ratios(m_repeat, m_floor);
        f.repeatQtRatio = ratios(m_repeat, m_qt);
        return f;
    }

private:
    void runScan(const std::vector<std::uint8_t>& buffer)
    {
        const Clock::time_point start = Clock::now();
        MonitorCallback(1, 0, m_host.m_hWnd, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        m_callbackMs = millisecondsSince(start);
        settle();
    }

    CScanHost& m_host;
    QtListFloor& m_qtFloor;
    int m_n = 0;
    std::vector<std::uint8_t> m_buffer, m_nextBuffer;
    std::vector<std::vector<CBssEntry>> m_networks;
    std::string m_connected;
    std::set<std::string> m_profiles;
    double m_callbackMs = 0;
    std::vector<double> m_floor, m_qt, m_first, m_firstWork, m_repeat, m_callback, m_handler, m_sortEach;
};

// Prints the exponent k of t(n) - t(50) ~ n^k between 500 and 5000 points, or "none" where the
// times give no fit (a size that takes no longer than 50 points).
void printGrowth(const char* name, double t50, double t500, double t5000)
{
    if (t500 <= t50 || t5000 <= t50) {
        std::printf("%s: none exponent\n", name);
        return;
    }
    std::printf("%s: %.2f exponent\n", name,
                std::log((t5000 - t50) / (t500 - t50)) / std::log(5000.0 / 500.0));
}

void printFigures(int n, const Figures& f)
{
    std::printf("scan_%d_floor: %.3f ms\n", n, f.floor);
    std::printf("scan_%d_qt_floor: %.3f ms\n", n, f.qtFloor);
    std::printf("scan_%d_first: %.3f ms\n", n, f.first);
    std::printf("scan_%d_first_ratio: %.2f x\n", n, f.firstRatio);
    std::printf("scan_%d_first_qt_ratio: %.2f x\n", n, f.firstQtRatio);
    std::printf("scan_%d_repeat: %.3f ms\n", n, f.repeat);
    std::printf("scan_%d_repeat_ratio: %.2f x\n", n, f.repeatRatio);
    std::printf("scan_%d_repeat_qt_ratio: %.2f x\n", n, f.repeatQtRatio);
    std::printf("scan_%d_first_work: %.3f ms\n", n, f.firstWork);
    std::printf("scan_%d_callback: %.3f ms\n", n, f.callback);
    std::printf("scan_%d_handler: %.3f ms\n", n, f.handler);
    if (f.sortEach > 0) {
        std::printf("scan_%d_sort_each_update: %.3f ms\n", n, f.sortEach);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!AfxWinInit(argc, argv)) {
        std::fprintf(stderr, "bench_scan: the toolkit did not start\n");
        return 1;
    }
    RegisterNotifyMessages();
    HMODULE resources = LoadLibrary("kivres.so");
    if (resources == nullptr) {
        std::fprintf(stderr, "bench_scan: kivres.so not found beside the program\n");
        return 1;
    }
    AfxSetResourceHandle(resources);

    CScanHost host;
    if (!host.CreateIndirect(test_support::ListDialogTemplate(330, 220))) {
        std::fprintf(stderr, "bench_scan: the host window could not be made\n");
        return 1;
    }
    host.m_networks.BindToDialogItem(&host, kListId);
    const QWidget* listWidget = widgetFromHandle(host.m_networks.GetListCtrl().m_hWnd);
    QtListFloor qtFloor(listWidget->width(), listWidget->height());
    // Warm-up: pictures, fonts, caches.
    {
        SizeRun warmUp(host, qtFloor, 50);
        for (int round = 0; round < 3; ++round) {
            warmUp.Round();
        }
    }

    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            SizeRun run(host, qtFloor, std::max(1, std::atoi(argv[i])));
            for (int round = 0; round < (run.size() >= 5000 ? 7 : 15); ++round) {
                run.Round();
            }
            printFigures(run.size(), run.Medians());
        }
    } else {
        // Per round 50 points twice, 500 and 5000 once: 90, 45 and 45 samples. Each size first
        // runs one round that is not counted: the first round of a size grows the heap to its
        // working set, and those page faults belong to no scan after it.
        SizeRun run50(host, qtFloor, 50), run500(host, qtFloor, 500), run5000(host, qtFloor, 5000);
        for (SizeRun* run : {&run50, &run500, &run5000}) {
            run->Round();
            run->ForgetSamples();
        }
        for (int round = 0; round < 45; ++round) {
            run50.Round();
            run500.Round();
            run5000.Round();
            run50.Round();
        }
        const Figures f50 = run50.Medians(), f500 = run500.Medians(), f5000 = run5000.Medians();
        printFigures(50, f50);
        printFigures(500, f500);
        printFigures(5000, f5000);
        printGrowth("scan_first_growth", f50.first, f500.first, f5000.first);
        printGrowth("scan_repeat_growth", f50.repeat, f500.repeat, f5000.repeat);
        printGrowth("scan_first_work_growth", f50.firstWork, f500.firstWork, f5000.firstWork);
        printGrowth("scan_floor_growth", f50.floor, f500.floor, f5000.floor);
        printGrowth("scan_qt_floor_growth", f50.qtFloor, f500.qtFloor, f5000.qtFloor);
    }

    host.DestroyWindow();
    AfxPumpMessages();
    return 0;
}
