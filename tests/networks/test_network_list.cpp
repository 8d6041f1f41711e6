// The network list: scanned access points grouped into rows by name, the rows' cells and order,
// the current row, the selected network, emptying, and finding the network of a profile.

#include "ListTestSupport.h"

#include "networks/NetworkList.h"
#include "profiles/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace list_test;

namespace {

// Feeds scan results to a CNetworkList and checks the outcome from two sides: the items found by
// name, and the cells and overlay images of the bound list control. A test describes access points
// as Ap values, add() turns each into an entry and hands it to AddOrUpdateNetwork. Because adding
// can re-sort the rows, rowOf() looks an index up at the moment it is needed. The toolkit
// environment is registered during static initialisation, so it is in place before the first test
// runs; GoogleTest then owns the object and deletes it.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// GoogleTest constructs a new fixture for each test, so rows, selection and sort order do not
// carry over from one test to the next.
class NetworkListTest : public ListFixture
{
protected:
    // The base set-up has to come first, because binding the list needs the dialog that the base
    // fixture provides.
    void SetUp() override
    {
        ListFixture::SetUp();
        m_networks = std::make_unique<CNetworkList>();
        m_networks->BindToDialogItem(&dialog(), kListId);
    }

    CNetworkList& networks() { return *m_networks; }
    CKivListCtrl& list() { return m_networks->GetListCtrl(); }
    // The two flags describe the network as of this report and are passed on every call, so a
    // repeated add() that leaves them out resets them to false.
    void add(const Ap& ap, bool current = false, bool hasProfile = false)
    {
        m_networks->AddOrUpdateNetwork(Entry(ap), current, hasProfile);
    }
    // The index holds only until the next add or sort, which may move the row.
    int rowOf(const std::string& name) { return list().FindIndex(networks().FindItemByName(name)); }
    // Dereferences the result unchecked, so the name must be in the list; to test for absence,
    // compare FindItemByName with nullptr instead.
    const CSsidItem& item(const std::string& name) { return *networks().FindItemByName(name); }

    std::unique_ptr<CNetworkList> m_networks;
};

// The row's level follows its strongest access point: signal 30 alone is level 3, and the later 80
// lifts it to 5. The channel stays 6, from the first report, although the stronger access point is
// on 11.
TEST_F(NetworkListTest, AccessPointsOfOneNameShareARow)
{
    add({"office", 1, 30, 6});
    add({"office", 2, 80, 11});
    ASSERT_EQ(list().GetItemCount(), 1);
    const CSsidItem& office = item("office");
    ASSERT_EQ(office.network().entries().size(), 2u);
    EXPECT_EQ(office.GetSignalLevel(), 5);
    EXPECT_EQ(office.network().entries()[0].record().Bssid[5], 2); // strongest first
    EXPECT_EQ(CellImage(list(), 0, 1), CListImages::Shared().ImageForLevel(5));
    // The row keeps what its first access point said.
    EXPECT_EQ(office.m_channel, 6);
    EXPECT_EQ(list().GetItemText(0, 3), "6");
}

// Same name and same address, so the entry is overwritten rather than added. The level drops from
// 5 (signal 80) to 2 (signal 10), which would fail if the row kept the best signal it had ever
// seen.
TEST_F(NetworkListTest, SecondReportOfAnAccessPointReplacesIt)
{
    add({"office", 1, 80});
    add({"office", 1, 10});
    ASSERT_EQ(list().GetItemCount(), 1);
    EXPECT_EQ(item("office").network().entries().size(), 1u);
    EXPECT_EQ(item("office").GetSignalLevel(), 2);
    EXPECT_EQ(CellImage(list(), 0, 1), CListImages::Shared().ImageForLevel(2));
}

TEST_F(NetworkListTest, NamesAreComparedByteForByte)
{
    // Four adds give three rows: the two spellings stay apart, while the two empty names share one
    // row like any other equal names.
    add({"Office", 1});
    add({"office", 2});
    add({"", 3});
    add({"", 4});
    EXPECT_EQ(list().GetItemCount(), 3);
    EXPECT_EQ(item("").network().entries().size(), 2u);
    EXPECT_EQ(networks().FindItemByName("OFFICE"), nullptr);
    EXPECT_NE(networks().FindItemByName("Office"), networks().FindItemByName("office"));
}

TEST_F(NetworkListTest, RowShowsTheFirstAccessPoint)
{
    const CListImages& images = CListImages::Shared();
    Ap adhoc{"cell", 1, 50, 3, 0x0010, false, true}; // ad hoc with privacy, WMM
    add(adhoc, false, true);
    Ap later{"cell", 2, 80, 9, 0x0001, true, false}; // an infrastructure access point with RSN
    add(later, false, true);
    const int row = rowOf("cell");
    EXPECT_EQ(list().GetItemText(row, 0), "cell");
    EXPECT_EQ(CellImage(list(), row, 0), 0);
    EXPECT_EQ(RowOverlay(list(), row), 5); // in range with a profile
    // Only the signal cell follows the second access point: its 80 is level 5, where the first
    // one's 50 would be level 4. The security, channel, mode and WMM cells checked below still
    // come from the first.
    EXPECT_EQ(CellImage(list(), row, 1), images.ImageForLevel(5));
    EXPECT_EQ(CellImage(list(), row, 2), images.ImageForSecurity(1));
    EXPECT_EQ(list().GetItemText(row, 3), "3");
    EXPECT_EQ(CellImage(list(), row, 4), images.ImageForMode(false));
    EXPECT_EQ(list().GetItemText(row, 5), "WMM");
    EXPECT_TRUE(item("cell").m_inRange);
}

// "Bravo" between "alpha" and "charlie" shows that sorting ignores letter case; in plain byte
// order the capital would come first. Grouping into rows, by contrast, does tell the cases apart.
TEST_F(NetworkListTest, RowsAreSortedByNameAsTheyCome)
{
    for (const char* name : {"delta", "Bravo", "alpha", "charlie"}) {
        add({name});
    }
    EXPECT_EQ(Names(list()), (std::vector<std::string>{"alpha", "Bravo", "charlie", "delta"}));
}

// Sorting once at the end of a scan shows the rows in the order of the sort key that sorting
// after every update gives; rows with equal keys may stand in another order among themselves,
// as either way they follow from earlier orders rather than from the key.
TEST_F(NetworkListTest, ScanSortedOnceGivesTheOrderOfSortingAfterEachUpdate)
{
    // Names and addresses repeat on purpose. Address 4 reports twice, so alpha's 10 is replaced by
    // 90; kilo and echo each have two access points. The final levels are bravo 1 (signal 3), zulu
    // 4 (50), and 5 for alpha (90), echo (80) and kilo (70).
    const std::vector<Ap> scan = {{"kilo", 1, 30}, {"echo", 2, 80}, {"kilo", 3, 70},  {"alpha", 4, 10},
                                  {"echo", 5, 20}, {"zulu", 6, 50}, {"alpha", 4, 90}, {"bravo", 7, 3}};
    const auto levels = [this] {
        std::vector<int> out;
        for (int row = 0; row < list().GetItemCount(); ++row) {
            out.push_back(list().GetItemAt(row)->GetSignalLevel());
        }
        return out;
    };
    for (const int column : {0, 1}) { // by name, then by signal
        SCOPED_TRACE(column);
        networks().RemoveAllNetworks();
        // Set while the list is empty; the order then applies to the rows added later, and it
        // outlasts the RemoveAllNetworks call before the second pass.
        list().SortByColumn(column, true);
        for (const Ap& ap : scan) {
            add(ap);
        }
        const std::vector<std::string> eachTimeNames = Names(list());
        const std::vector<int> eachTimeLevels = levels();

        networks().RemoveAllNetworks();
        // While the deferral is open, added rows stay in order of arrival until Finish() sorts
        // them once. It is declared inside the loop, so each column gets its own.
        CKivListCtrl::CSortDeferral deferral(list());
        for (const Ap& ap : scan) {
            add(ap);
        }
        // kilo was scanned first; a sort would have put alpha on top by name, or bravo with level
        // 1 by signal.
        EXPECT_EQ(Names(list()).front(), "kilo"); // nothing sorted yet
        deferral.Finish();
        EXPECT_EQ(levels(), eachTimeLevels);
        // Names are unique keys, so their order must match exactly. By signal, three rows tie at
        // level 5, so only the sequence of levels can be compared.
        if (column == 0) {
            EXPECT_EQ(Names(list()), eachTimeNames);
            EXPECT_EQ(eachTimeNames, (std::vector<std::string>{"alpha", "bravo", "echo", "kilo", "zulu"}));
        } else {
            EXPECT_EQ(eachTimeLevels, (std::vector<int>{1, 4, 5, 5, 5}));
        }
    }
}

// Both flags are overwritten, not combined: the second report clears the current mark as it sets
// the profile one, and the overlay goes from 3 to 5.
TEST_F(NetworkListTest, UpdateTakesTheLatestFlags)
{
    add({"office", 1}, true, false);
    EXPECT_EQ(RowOverlay(list(), 0), 3);
    add({"office", 1}, false, true);
    EXPECT_FALSE(item("office").m_current);
    EXPECT_TRUE(item("office").m_hasProfile);
    EXPECT_EQ(RowOverlay(list(), 0), 5);
}

TEST_F(NetworkListTest, MarkCurrentNetworkMovesTheMark)
{
    add({"home", 1});
    add({"office", 2}, true);
    struct Step
    {
        const char* name;
        bool homeCurrent, officeCurrent;
    };
    // Each step starts from the state the previous one left, so their order matters; the first
    // relies on office having been added as current.
    const Step steps[] = {
        {"home", true, false},   // moves from office to home
        {"home", true, false},   // already current: nothing changes
        {"cafe", false, false},  // not in the list: the old mark goes, none is set
        {"office", false, true}, // from none
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        networks().MarkCurrentNetwork(s.name);
        EXPECT_EQ(item("home").m_current, s.homeCurrent);
        EXPECT_EQ(item("office").m_current, s.officeCurrent);
        EXPECT_EQ(RowOverlay(list(), rowOf("home")), s.homeCurrent ? 3 : 0);
        EXPECT_EQ(RowOverlay(list(), rowOf("office")), s.officeCurrent ? 3 : 0);
    }
    networks().ClearCurrentNetwork();
    EXPECT_FALSE(item("office").m_current);
    EXPECT_EQ(RowOverlay(list(), rowOf("office")), 0);
    networks().ClearCurrentNetwork(); // nothing current: nothing happens
    EXPECT_FALSE(item("home").m_current);
}

TEST_F(NetworkListTest, SelectedNetworkIsACopyOfTheFirstSelectedRow)
{
    EXPECT_TRUE(networks().GetSelectedNetwork().entries().empty());
    add({"home", 1});
    add({"office", 2, 30});
    add({"office", 3, 80});
    // Having rows is not enough; with none selected the result is still an empty network.
    EXPECT_TRUE(networks().GetSelectedNetwork().entries().empty());

    SelectRows(list(), {rowOf("office"), rowOf("home")});
    const CSsid selected = networks().GetSelectedNetwork();
    EXPECT_EQ(selected.GetName(), "home"); // the first selected row in list order
    SelectRows(list(), {rowOf("office")});
    CSsid office = networks().GetSelectedNetwork();
    ASSERT_EQ(office.entries().size(), 2u);
    // Changes the returned copy only: it gains a third access point while the row keeps its two.
    office.AddOrUpdate(Entry({"office", 9}));
    EXPECT_EQ(item("office").network().entries().size(), 2u);
}

TEST_F(NetworkListTest, SelectedNetworksAreCopiesOfEverySelectedRowInListOrder)
{
    EXPECT_TRUE(networks().GetSelectedNetworks().empty());
    add({"home", 1});
    add({"office", 2, 30});
    add({"office", 3, 80});
    add({"cafe", 4});

    // cafe was added last but sorts to the top, and the unselected home lies between the two
    // chosen rows, so this checks both list order and skipping.
    SelectRows(list(), {rowOf("office"), rowOf("cafe")});
    std::vector<CSsid> selected = networks().GetSelectedNetworks();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].GetName(), "cafe");
    EXPECT_EQ(selected[1].GetName(), "office");
    EXPECT_EQ(selected[1].entries().size(), 2u);
    selected[1].AddOrUpdate(Entry({"office", 9}));
    EXPECT_EQ(item("office").network().entries().size(), 2u) << "the rows keep their own networks";
}

TEST_F(NetworkListTest, RemoveAllNetworksEmptiesTheListAndStartsOver)
{
    add({"home", 1});
    add({"office", 2});
    SelectRows(list(), {0});
    // Shared ownership keeps this item alive after its row is removed. It also keeps its address
    // from being reused, which makes the pointer comparison at the end of the test meaningful.
    std::shared_ptr<CKivListCtrlItem> held = list().GetSelectedItem();
    networks().RemoveAllNetworks();
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_EQ(networks().FindItemByName("home"), nullptr);
    EXPECT_EQ(held->m_name, "home"); // still alive for its holder

    add({"home", 5, 10});
    ASSERT_EQ(list().GetItemCount(), 1);
    // The new report has another address than the first one, so a leftover of the old network
    // would show up as a second entry.
    EXPECT_EQ(item("home").network().entries().size(), 1u);
    EXPECT_NE(static_cast<CKivListCtrlItem*>(networks().FindItemByName("home")), held.get());
}

// Rows deleted through the list control itself, one or all, are gone from the names too; a later
// scan of such a name makes a new row.
TEST_F(NetworkListTest, RowsDeletedThroughTheListControlAreNoLongerFound)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "DeleteAllItems" : "DeleteItem");
        networks().RemoveAllNetworks();
        add({"home", 1});
        add({"office", 2});
        // This pointer does not own the item, so it is not used again once the row is deleted.
        CSsidItem* home = networks().FindItemByName("home");
        ASSERT_NE(home, nullptr);
        if (all) {
            list().DeleteAllItems();
        } else {
            list().DeleteItem(home);
        }
        EXPECT_EQ(networks().FindItemByName("home"), nullptr);

        add({"home", 3, 50});
        ASSERT_NE(networks().FindItemByName("home"), nullptr);
        // Address 3 differs from the deleted row's 1, so a count of one proves that the old
        // entries went with the row.
        EXPECT_EQ(item("home").network().entries().size(), 1u);
        EXPECT_NE(rowOf("home"), -1);
    }
}

TEST_F(NetworkListTest, FindNetworkForProfileNeedsItsAccessPoint)
{
    add({"office", 1, 30});
    add({"office", 2, 80});
    add({"home", 3});

    // With only a name set, the profile matches on the name alone.
    CProfile anyAccessPoint;
    anyAccessPoint.SetName("office");
    CSsid found;
    ASSERT_TRUE(networks().FindNetworkForProfile(anyAccessPoint, found));
    EXPECT_EQ(found.entries().size(), 2u);
    EXPECT_EQ(found.GetName(), "office");

    CProfile seenAccessPoint;
    seenAccessPoint.SetName("office");
    // These bytes have to equal the address that Entry builds for access point 1, or the lookup
    // below fails.
    const std::uint8_t seen[6] = {0x00, 0x0a, 0x1b, 0x2c, 0x3d, 0x01};
    std::copy(seen, seen + 6, seenAccessPoint.data().Bssid);
    CSsid fixed;
    ASSERT_TRUE(networks().FindNetworkForProfile(seenAccessPoint, fixed));
    EXPECT_EQ(fixed.entries().size(), 2u); // the whole network, not just that access point

    CProfile unseenAccessPoint = seenAccessPoint;
    // No added access point ends in 7, so the name matches but the address does not, and the
    // lookup must fail.
    unseenAccessPoint.data().Bssid[5] = 0x07;
    // Filled beforehand to show that a failed lookup leaves the caller's object as it was.
    CSsid untouched(Entry({"marker", 9}));
    EXPECT_FALSE(networks().FindNetworkForProfile(unseenAccessPoint, untouched));
    EXPECT_EQ(untouched.GetName(), "marker");

    CProfile otherCase;
    otherCase.SetName("Office");
    EXPECT_FALSE(networks().FindNetworkForProfile(otherCase, untouched));
}

} // namespace
