// The exported functions of qalapi.h. Each is one guarded call into the library: the call is
// recorded (when the log is on), a scripted answer replaces it when one is due, and every
// failure inside becomes the status it carries. No exception leaves the library.

#include "ApiError.h"
#include "BackendChoice.h"
#include "CallText.h"
#include "InfoElements.h"
#include "Library.h"
#include "qalapi.h"

#include <cstring>
#include <new>
#include <string>

using qalsim::ApiError;
using qalsim::CallText;
using qalsim::Library;

namespace {

// describe gives the arguments as text; it runs only while calls are recorded, before the body,
// so that in/out values show as they came in.
template <typename Describe, typename Body>
int32_t guarded(const char* function, std::initializer_list<uint64_t> args, Describe&& describe, Body&& body,
                bool startsLibrary = true)
{
    try {
        // The machine's own adapter has no call log and no scripts: those belong to the
        // simulator's test control.
        if (qalsim::linuxBackendActive())
            return qalsim::statusOf(body);
        Library& library = Library::instance();
        if (startsLibrary)
            library.ensureStarted();
        const bool recording = library.log().enabled();
        std::string text;
        if (recording)
            text = std::string(function) + "(" + describe() + ")";
        const auto scripted = library.script().next(function);
        const int32_t result = scripted ? *scripted : qalsim::statusOf(body);
        if (recording)
            library.log().add(
                {function, result, std::vector<uint64_t>(args), library.now(), std::move(text)});
        return result;
    } catch (...) {
        return eQALAPI_STATUS_FAILURE;
    }
}

uint64_t isSet(const void* p)
{
    // Records hold whether a pointer was given rather than its address, which would differ from
    // run to run.
    return p ? 1 : 0;
}

std::string join(std::initializer_list<std::string> parts)
{
    std::string out;
    // The separator is written only once the text has something in it: the parts "1" and "NULL"
    // give "1, NULL".
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

void require(const void* p)
{
    // statusOf turns the throw into the return value, so a body can list its checks as plain
    // statements and stops at the first one that fails.
    if (!p)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
}

void requireReserved(uint32_t reserved)
{
    if (reserved != 0)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
}

// qalParseInfoElts while calls are recorded or scripted; out of line, so that the usual call
// stays a plain jump into the parser.
[[gnu::noinline]] int32_t parseObserved(const uint8_t* bssRecord, char* name, uint32_t nameSize, char* text,
                                        uint32_t textSize, uint8_t* flag6, uint8_t* flag7, uint8_t* flag8,
                                        uint32_t* ratesA, uint32_t capacityA, uint32_t* countA,
                                        uint32_t* ratesB, uint32_t capacityB, uint32_t* countB, char* country,
                                        uint32_t* countryChar, uint8_t* triplets, uint32_t capacityTriplets,
                                        uint32_t* countTriplets)
{
    const auto parse = [&] {
        return qalsim::parseInfoElements(bssRecord, name, nameSize, text, textSize, flag6, flag7, flag8,
                                         ratesA, capacityA, countA, ratesB, capacityB, countB, country,
                                         countryChar, triplets, capacityTriplets, countTriplets);
    };
    return guarded(
        "qalParseInfoElts",
        {isSet(bssRecord), isSet(name), nameSize, isSet(text), textSize, isSet(flag6), isSet(flag7),
         isSet(flag8), isSet(ratesA), capacityA, isSet(countA), isSet(ratesB), capacityB, isSet(countB),
         isSet(country), isSet(countryChar), isSet(triplets), capacityTriplets, isSet(countTriplets)},
        [&] {
            std::string bss = "NULL";
            if (bssRecord)
                bss = "{bssid " + CallText::mac(bssRecord + QAL_BSS_OFF_BSSID) + "}";
            return join({bss, CallText::pointer(name), CallText::number(nameSize), CallText::pointer(text),
                         CallText::number(textSize), CallText::pointer(flag6), CallText::pointer(flag7),
                         CallText::pointer(flag8), CallText::pointer(ratesA), CallText::number(capacityA),
                         CallText::pointer(countA), CallText::pointer(ratesB), CallText::number(capacityB),
                         CallText::pointer(countB), CallText::pointer(country),
                         CallText::pointer(countryChar), CallText::pointer(triplets),
                         CallText::number(capacityTriplets), CallText::pointer(countTriplets)});
        },
        parse, false);
}

} // namespace

extern "C" {

int32_t qalIsAdapterPresent(uint32_t reserved)
{
    return guarded(
        "qalIsAdapterPresent", {reserved}, [&] { return CallText::number(reserved); },
        [&] {
            requireReserved(reserved);
            return qalsim::activeBackend().adapterPresent() ? eQALAPI_STATUS_SUCCESS
                                                            : eQALAPI_STATUS_NO_ADAPTER;
        });
}

int32_t qalOpenAdapter(uint32_t reserved, uint32_t* adapter)
{
    return guarded(
        "qalOpenAdapter", {reserved, isSet(adapter)},
        [&] {
            return join({CallText::number(reserved), CallText::pointer(adapter)});
        },
        [&] {
            require(adapter);
            requireReserved(reserved);
            *adapter = qalsim::activeBackend().openAdapter();
            return 0;
        });
}

int32_t qalCloseAdapter(uint32_t adapter)
{
    return guarded(
        "qalCloseAdapter", {adapter}, [&] { return CallText::number(adapter); },
        [&] {
            qalsim::activeBackend().closeAdapter(adapter);
            return 0;
        });
}

int32_t qalIssueQueryOid(uint32_t adapter, uint32_t oid, void* value, uint32_t valueSize,
                         uint32_t* returnedSize)
{
    // This one answers a boolean: nonzero for success, 0 for any failure.
    return guarded(
        "qalIssueQueryOid", {adapter, oid, isSet(value), valueSize, isSet(returnedSize)},
        [&] {
            return join({CallText::number(adapter), CallText::number(oid), CallText::pointer(value),
                         CallText::number(valueSize), CallText::pointer(returnedSize)});
        },
        [&] {
            try {
                if (!value || !returnedSize || oid != QAL_OID_DRIVER_VERSION)
                    return 0;
                const uint32_t version = qalsim::activeBackend().driverVersion(adapter);
                *returnedSize = 4;
                if (valueSize < 4)
                    return 0;
                auto* out = static_cast<uint8_t*>(value);
                for (int i = 0; i < 4; ++i)
                    out[i] = static_cast<uint8_t>(version >> (8 * i));
                return 1;
            } catch (const ApiError&) {
                return 0;
            }
        });
}

int32_t qalOpenMonitorCallback(uint32_t adapter, QalMonitorCallback callback, void* context,
                               uint32_t* monitor)
{
    return guarded(
        "qalOpenMonitorCallback",
        {adapter, isSet(reinterpret_cast<void*>(callback)), reinterpret_cast<uintptr_t>(context),
         isSet(monitor)},
        [&] {
            return join({CallText::number(adapter), callback ? "callback" : "NULL",
                         CallText::context(context), CallText::pointer(monitor)});
        },
        [&] {
            require(monitor);
            *monitor = qalsim::activeBackend().openMonitor(adapter, callback, context);
            return 0;
        });
}

int32_t qalRegisterMonitorNotification(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    return guarded(
        "qalRegisterMonitorNotification", {monitor, isSet(codes), count},
        [&] {
            return join({CallText::number(monitor), CallText::codes(codes, count), CallText::number(count)});
        },
        [&] {
            qalsim::activeBackend().registerNotifications(monitor, codes, count);
            return 0;
        });
}

int32_t qalCancelMonitorNotification(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    return guarded(
        "qalCancelMonitorNotification", {monitor, isSet(codes), count},
        [&] {
            return join({CallText::number(monitor), CallText::codes(codes, count), CallText::number(count)});
        },
        [&] {
            qalsim::activeBackend().cancelNotifications(monitor, codes, count);
            return 0;
        });
}

int32_t qalSetRadioStateMonitor(uint32_t monitor, uint32_t enable)
{
    return guarded(
        "qalSetRadioStateMonitor", {monitor, enable},
        [&] {
            return join({CallText::number(monitor), CallText::number(enable)});
        },
        [&] {
            qalsim::activeBackend().setRadioMonitor(monitor, enable);
            return 0;
        });
}

int32_t qalCloseMonitor(uint32_t monitor)
{
    return guarded(
        "qalCloseMonitor", {monitor}, [&] { return CallText::number(monitor); },
        [&] {
            qalsim::activeBackend().closeMonitor(monitor);
            return 0;
        });
}

int32_t qalOpenDeviceMonitorCallback(uint32_t reserved, QalDeviceMonitorCallback callback, void* context,
                                     uint32_t* deviceMonitor)
{
    return guarded(
        "qalOpenDeviceMonitorCallback",
        {reserved, isSet(reinterpret_cast<void*>(callback)), reinterpret_cast<uintptr_t>(context),
         isSet(deviceMonitor)},
        [&] {
            return join({CallText::number(reserved), callback ? "callback" : "NULL",
                         CallText::context(context), CallText::pointer(deviceMonitor)});
        },
        [&] {
            require(deviceMonitor);
            requireReserved(reserved);
            *deviceMonitor = qalsim::activeBackend().openDeviceMonitor(callback, context);
            return 0;
        });
}

int32_t qalCloseDeviceMonitorCallback(uint32_t deviceMonitor)
{
    return guarded(
        "qalCloseDeviceMonitorCallback", {deviceMonitor}, [&] { return CallText::number(deviceMonitor); },
        [&] {
            qalsim::activeBackend().closeDeviceMonitor(deviceMonitor);
            return 0;
        });
}

int32_t qalGetRadioState(uint32_t adapter, uint8_t* record)
{
    return guarded(
        "qalGetRadioState", {adapter, isSet(record)},
        [&] {
            return join({CallText::number(adapter), CallText::pointer(record)});
        },
        [&] {
            require(record);
            qalsim::activeBackend().radioState(adapter, record);
            return 0;
        });
}

int32_t qalSetRadioState(uint32_t adapter, const uint8_t* record)
{
    return guarded(
        "qalSetRadioState", {adapter, isSet(record)},
        [&] {
            return join({CallText::number(adapter), CallText::radioRecord(record)});
        },
        [&] {
            require(record);
            qalsim::activeBackend().setRadioState(adapter, record);
            return 0;
        });
}

int32_t qalScan(uint32_t monitor, uint32_t nameLength, const uint8_t* name, uint32_t arg3,
                const uint8_t* bssid, uint32_t arg5, uint32_t arg6, uint32_t arg7, uint32_t arg8,
                uint32_t arg9, uint32_t arg10, uint32_t timerScan)
{
    return guarded(
        "qalScan",
        {monitor, nameLength, isSet(name), arg3, isSet(bssid), arg5, arg6, arg7, arg8, arg9, arg10,
         timerScan},
        [&] {
            const uint8_t* end =
                name ? static_cast<const uint8_t*>(std::memchr(name, 0, nameLength)) : nullptr;
            const uint32_t shown = end ? static_cast<uint32_t>(end - name) : nameLength;
            return join({CallText::number(monitor), CallText::number(nameLength),
                         CallText::bytes(name, shown), CallText::number(arg3), CallText::mac(bssid),
                         CallText::number(arg5), CallText::number(arg6), CallText::number(arg7),
                         CallText::number(arg8), CallText::number(arg9), CallText::number(arg10),
                         CallText::number(timerScan)});
        },
        [&] {
            require(bssid);
            if (nameLength > 0)
                require(name);
            if (nameLength > 33)
                throw ApiError(eQALAPI_STATUS_INVALID_PARM);
            std::vector<uint8_t> wanted;
            for (uint32_t i = 0; i < nameLength && name[i] != 0; ++i)
                wanted.push_back(name[i]);
            if (wanted.size() > 32)
                throw ApiError(eQALAPI_STATUS_INVALID_PARM);
            qalsim::activeBackend().scan(monitor, std::move(wanted), qalsim::MacAddress(bssid));
            return 0;
        });
}

int32_t qalGetConnectionState(uint32_t adapter, uint8_t* record)
{
    return guarded(
        "qalGetConnectionState", {adapter, isSet(record)},
        [&] {
            return join({CallText::number(adapter), CallText::pointer(record)});
        },
        [&] {
            require(record);
            qalsim::activeBackend().connectionState(adapter, record);
            return 0;
        });
}

int32_t qalGetStats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer, uint32_t* size)
{
    return guarded(
        "qalGetStats", {adapter, isSet(codes), count, isSet(buffer), isSet(size)},
        [&] {
            return join({CallText::number(adapter), CallText::codes(codes, count), CallText::number(count),
                         CallText::pointer(buffer), CallText::inOut(size)});
        },
        [&] {
            qalsim::activeBackend().stats(adapter, codes, count, buffer, size);
            return 0;
        });
}

int32_t qalSetWZCManaging(uint32_t reserved, int32_t managing)
{
    return guarded(
        "qalSetWZCManaging", {reserved, static_cast<uint64_t>(static_cast<uint32_t>(managing))},
        [&] {
            return join({CallText::number(reserved), std::to_string(managing)});
        },
        [&] {
            requireReserved(reserved);
            qalsim::activeBackend().setWzcManaging(managing != 0);
            return 0;
        });
}

int32_t qalGetNICInfo(uint32_t adapter, uint8_t* record)
{
    return guarded(
        "qalGetNICInfo", {adapter, isSet(record)},
        [&] {
            return join({CallText::number(adapter), CallText::pointer(record)});
        },
        [&] {
            require(record);
            qalsim::activeBackend().nicInfo(adapter, record);
            return 0;
        });
}

int32_t qalParseInfoElts(const uint8_t* bssRecord, char* name, uint32_t nameSize, char* text,
                         uint32_t textSize, uint8_t* flag6, uint8_t* flag7, uint8_t* flag8, uint32_t* ratesA,
                         uint32_t capacityA, uint32_t* countA, uint32_t* ratesB, uint32_t capacityB,
                         uint32_t* countB, char* country, uint32_t* countryChar, uint8_t* triplets,
                         uint32_t capacityTriplets, uint32_t* countTriplets)
{
    // A pure function of its arguments: it needs no adapter and does not start the simulator. It
    // runs once per access point of every scan, so unless the simulator's test control records or
    // scripts calls it is the parser and nothing else (which throws nothing), handed the same
    // arguments.
    if (!Library::observingCalls())
        return qalsim::parseInfoElements(bssRecord, name, nameSize, text, textSize, flag6, flag7, flag8,
                                         ratesA, capacityA, countA, ratesB, capacityB, countB, country,
                                         countryChar, triplets, capacityTriplets, countTriplets);
    return parseObserved(bssRecord, name, nameSize, text, textSize, flag6, flag7, flag8, ratesA, capacityA,
                         countA, ratesB, capacityB, countB, country, countryChar, triplets, capacityTriplets,
                         countTriplets);
}

int32_t qalGetProfiles(uint32_t adapter, uint8_t* profiles, uint32_t* count)
{
    return guarded(
        "qalGetProfiles", {adapter, isSet(profiles), isSet(count)},
        [&] {
            return join({CallText::number(adapter), CallText::pointer(profiles), CallText::inOut(count)});
        },
        [&] {
            require(count);
            qalsim::activeBackend().profiles(adapter, profiles, count);
            return 0;
        });
}

int32_t qalSetProfiles(uint32_t adapter, const uint8_t* profiles, uint32_t count)
{
    return guarded(
        "qalSetProfiles", {adapter, isSet(profiles), count},
        [&] {
            return join(
                {CallText::number(adapter), CallText::profiles(profiles, count), CallText::number(count)});
        },
        [&] {
            if (count > 0)
                require(profiles);
            qalsim::activeBackend().setProfiles(adapter, profiles, count);
            return 0;
        });
}

int32_t qalGetChannelListEx(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count)
{
    return guarded(
        "qalGetChannelListEx", {adapter, selector, isSet(channels), isSet(count)},
        [&] {
            return join({CallText::number(adapter), CallText::number(selector), CallText::pointer(channels),
                         CallText::inOut(count)});
        },
        [&] {
            require(count);
            qalsim::activeBackend().channels(adapter, selector, channels, count);
            return 0;
        });
}

} // extern "C"
