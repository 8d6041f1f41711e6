/*
 * Loads the tray icon's pictures and maps the adapter's state to one of them. load fills m_icons
 * in the order of kSources, which has to match the Picture values because icon() uses them as
 * indexes. forState settles the cases without a signal first and leaves the rest to forSignal.
 */
#include "ui/main/TrayPictures.h"

#include "platform/BitmapApi.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "ui/main/ConnectionInfo.h"

#include <cstdlib>

namespace {

struct PictureSource
{
    UINT defaultIcon;
    UINT overrideString;
};

// In the order of CTrayPictures::Picture.
constexpr PictureSource kSources[CTrayPictures::kCount] = {
    {170, 7002}, {171, 7003}, {172, 7006}, {173, 7007}, {174, 7005}, {175, 7004},
};

constexpr double kGoodSignal = 0.4;
constexpr double kFairSignal = 0.05;
constexpr double kFullSignal = 113;

HICON loadPicture(const PictureSource& source)
{
    const HINSTANCE module = AfxGetResourceHandle();
    UINT id = source.defaultIcon;
    if (const auto text = LoadStringText(module, source.overrideString)) {
        // Text without leading digits gives 0. An identifier that does not load falls back to the
        // default icon below.
        id = static_cast<UINT>(std::strtol(text->c_str(), nullptr, 10));
    }
    HICON icon = ::LoadIcon(module, ResourceName(id));
    if (icon == nullptr && id != source.defaultIcon) {
        icon = ::LoadIcon(module, ResourceName(source.defaultIcon));
    }
    if (icon == nullptr) {
        AfxThrowResourceException();
    }
    return icon;
}

} // namespace

void CTrayPictures::load()
{
    for (std::size_t i = 0; i < kCount; ++i) {
        m_icons[i] = loadPicture(kSources[i]);
    }
}

CTrayPictures::Picture CTrayPictures::forSignal(std::int32_t signal)
{
    // The double factor avoids integer division: 46 gives about 0.407 and is good, 45 about 0.398
    // and is fair, 5 about 0.044 and is poor.
    const double q = signal * (1 / kFullSignal);
    if (q > kGoodSignal) {
        return Picture::GoodSignal;
    }
    if (q > kFairSignal) {
        return Picture::FairSignal;
    }
    return Picture::PoorSignal;
}

CTrayPictures::Picture CTrayPictures::forState(bool sessionOpen, bool radioOn, std::uint32_t adapter)
{
    // The order matters: the adapter is queried only with an open session and the radio on.
    if (!sessionOpen) {
        return Picture::NoAdapter;
    }
    if (!radioOn) {
        return Picture::RadioOff;
    }
    ConnectionRecord record;
    if (!readConnectionRecord(adapter, record)) {
        return Picture::NotConnected;
    }
    return forSignal(signalOfRecord(record));
}
