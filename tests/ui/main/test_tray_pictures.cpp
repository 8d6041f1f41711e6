// The tray icon's pictures: loading the six with their override strings and fallbacks, and the
// rule that chooses one for the adapter's state, against the simulated adapter in test mode.

#include "main_window_test_support.h"

#include "app/QalapiError.h"
#include "platform/Exceptions.h"
#include "ui/main/TrayPictures.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace main_window_test;
using Picture = CTrayPictures::Picture;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

// Checks how the tray pictures are loaded, how a signal value selects one, and how the adapter's
// state does. Loaded icons are told apart by colour: coloursOf reads them in the order of kAll,
// and the load tests list the expected colours in that same order, so changing the order here
// means changing those lists. The state tests put a network with a chosen signal into the
// simulated adapter, let simulated time pass, and then ask for the picture.
constexpr Picture kAll[] = {Picture::GoodSignal, Picture::FairSignal,   Picture::PoorSignal,
                            Picture::RadioOff,   Picture::NotConnected, Picture::NoAdapter};

std::vector<COLORREF> coloursOf(const CTrayPictures& pictures)
{
    std::vector<COLORREF> colours;
    for (Picture p : kAll) {
        colours.push_back(iconColour(pictures.icon(p)));
    }
    return colours;
}

TEST(TrayPicturesLoad, WithoutOverridesEachPictureIsItsDefaultIcon)
{
    ResourceModuleScope resources(kResources);
    CTrayPictures pictures;
    pictures.load();
    EXPECT_EQ(coloursOf(pictures),
              (std::vector<COLORREF>{kGoodColour, kFairColour, kPoorColour, kRadioOffColour,
                                     kNotConnectedColour, kNoAdapterColour}));
}

TEST(TrayPicturesLoad, AnOverrideStringNamesTheIconAndFallsBackToTheDefault)
{
    ResourceModuleScope resources(kOverrideResources);
    CTrayPictures pictures;
    pictures.load();
    EXPECT_EQ(coloursOf(pictures),
              (std::vector<COLORREF>{
                  kOtherColour,        // "180": icon 180
                  kFairColour,         // "181": no such icon, the default
                  kPoorColour,         // no override
                  kPoorColour,         // "172": another default picture
                  kNotConnectedColour, // no override
                  kNoAdapterColour,    // " 12junk": icon 12, which does not exist
              }));
}

TEST(TrayPicturesLoad, APictureWithoutAnyIconRaisesTheResourceException)
{
    ResourceModuleScope resources(kBareResources);
    CTrayPictures pictures;
    EXPECT_TRUE(raisesResourceException([&pictures] { pictures.load(); }));
    // The failed load leaves the first picture without an icon, so a caller that catches the
    // exception must be ready for null.
    EXPECT_EQ(pictures.icon(Picture::GoodSignal), nullptr);
}

TEST(TrayPicturesChoice, TheSignalThresholdsAreStrict)
{
    struct Case
    {
        std::int32_t signal;
        Picture picture;
    };
    // Above 45 is good, above 5 is fair and the rest is poor, so 45 itself is only fair and 5 is
    // already poor. Values are not limited to a range: -56 and 200 fall under the same two
    // comparisons.
    const Case cases[] = {
        {113, Picture::GoodSignal}, {46, Picture::GoodSignal},  {45, Picture::FairSignal},
        {6, Picture::FairSignal},   {5, Picture::PoorSignal},   {0, Picture::PoorSignal},
        {-56, Picture::PoorSignal}, {200, Picture::GoodSignal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTrayPictures::forSignal(c.signal), c.picture) << c.signal;
    }
}

class TrayPicturesStateTest : public AdapterTest<>
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; this wrapper stops
        // here too, so the rest does not run without an adapter.
        ASSERT_NO_FATAL_FAILURE(AdapterTest::SetUp());
        // Setting up the adapter makes library calls of its own; they are forgotten so that a test
        // counts only what it causes.
        qalSimClearCalls();
    }

    // A network of its own, with a profile the adapter joins it by, at `signal`.
    static void connectAt(int signal)
    {
        const std::string scenario =
            R"({"name": "Lab", "accessPoints": [{"bssid": "00:11:22:33:44:55", "ssid": "Lab", "channel": 6,
                 "signal": )" +
            std::to_string(signal) + R"(, "drift": 0}], "profiles": [{"ssid": "Lab"}]})";
        char error[256] = {};
        // A scenario that does not load ends only this function and not the calling test; the
        // simulator's own error text is added to the failure.
        ASSERT_EQ(qalSimLoadScenarioText(scenario.c_str(), error, sizeof error), eQALAPI_STATUS_SUCCESS)
            << error;
        // Gives the simulated adapter two seconds to find the network and join it before a test
        // asks for the state.
        qalSimAdvanceTime(2000);
    }
};

TEST_F(TrayPicturesStateTest, WithoutASessionOrWithTheRadioOffTheLibraryIsNotAsked)
{
    // The first flag is the session and outranks the second, the radio: without a session both
    // radio values give NoAdapter.
    EXPECT_EQ(CTrayPictures::forState(false, true, m_adapter), Picture::NoAdapter);
    EXPECT_EQ(CTrayPictures::forState(false, false, m_adapter), Picture::NoAdapter);
    EXPECT_EQ(CTrayPictures::forState(true, false, m_adapter), Picture::RadioOff);
    EXPECT_EQ(qalSimCallCount("qalGetConnectionState"), 0u);
}

TEST_F(TrayPicturesStateTest, AConnectionShowsThePictureOfItsSignal)
{
    // 46 and, after the move, 45 are the two sides of the limit for a good signal, so a change of
    // one step must come through the query to the picture.
    connectAt(46);
    EXPECT_EQ(CTrayPictures::forState(true, true, m_adapter), Picture::GoodSignal);
    ASSERT_EQ(qalSimExecute("ap move 00:11:22:33:44:55 signal=45", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    qalSimAdvanceTime(2000);
    EXPECT_EQ(CTrayPictures::forState(true, true, m_adapter), Picture::FairSignal);
}

TEST_F(TrayPicturesStateTest, NotConnectedAndFailingQueries)
{
    EXPECT_EQ(CTrayPictures::forState(true, true, m_adapter), Picture::NotConnected) << "no profiles";

    const std::int32_t failure = eQALAPI_STATUS_ADAPTER_NOT_OPEN;
    // One status is scripted for the next query. Its failure must leave forState as an exception
    // that carries this status, and not be shown as a picture.
    ASSERT_EQ(qalSimScriptStatuses("qalGetConnectionState", &failure, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_TRUE(raisesQalapiStatus(eQALAPI_STATUS_ADAPTER_NOT_OPEN,
                                   [this] { CTrayPictures::forState(true, true, m_adapter); }));
}

} // namespace
