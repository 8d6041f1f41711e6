// The exported test-control functions of qalapi_sim.h.

#include "ApiError.h"
#include "BackendChoice.h"
#include "ControlCommands.h"
#include "Library.h"
#include "ScenarioLoader.h"
#include "qalapi_sim.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

using qalsim::ApiError;
using qalsim::Library;

namespace {

template <typename Body>
int32_t control(Body&& body)
{
    return qalsim::statusOf([&]() -> int32_t {
        try {
            // Test control drives the simulator only; a process on the real adapter refuses it.
            if (!qalsim::claimSimulator())
                return eQALAPI_STATUS_API_UNSUPPORTED;
            Library& library = Library::instance();
            library.ensureTestMode();
            body(library);
            return eQALAPI_STATUS_SUCCESS;
        } catch (const std::invalid_argument&) {
            // A test-control argument that makes no sense, such as an answer for an unknown function.
            return eQALAPI_STATUS_INVALID_PARM;
        }
    });
}

// Copies at most size - 1 bytes and ends them with a zero: an 8-byte buffer receives "scenario" as
// "scenari". A null or zero-sized buffer is left alone, so callers may go without the text, and
// size - 1 cannot wrap round.
void copyText(const std::string& text, char* out, uint32_t size)
{
    if (!out || size == 0)
        return;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// load() runs inside control, so nothing is parsed until the test-mode check has passed. When it
// throws, library.loadScenario is not called at all.
int32_t loadScenario(const std::function<qalsim::Scenario()>& load, char* error, uint32_t errorSize)
{
    return control([&](Library& library) {
        try {
            library.loadScenario(load());
            // Wipes a message that an earlier failed load may have left in the caller's buffer.
            copyText("", error, errorSize);
        } catch (const qalsim::ScenarioError& e) {
            // The text has to be copied before the ApiError is thrown, because the caller gets
            // only a status from that.
            copyText(e.what(), error, errorSize);
            throw ApiError(eQALAPI_STATUS_INVALID_PARM);
        }
    });
}

} // namespace

extern "C" {

int32_t qalSimReset(void)
{
    try {
        if (!qalsim::claimSimulator())
            return eQALAPI_STATUS_API_UNSUPPORTED;
        Library::instance().reset();
        return eQALAPI_STATUS_SUCCESS;
    } catch (...) {
        return eQALAPI_STATUS_FAILURE;
    }
}

int32_t qalSimLoadScenarioFile(const char* path, char* error, uint32_t errorSize)
{
    if (!path)
        return eQALAPI_STATUS_INVALID_PARM;
    return loadScenario([&] { return qalsim::ScenarioLoader::loadFile(path); }, error, errorSize);
}

int32_t qalSimLoadScenarioText(const char* json, char* error, uint32_t errorSize)
{
    if (!json)
        return eQALAPI_STATUS_INVALID_PARM;
    return loadScenario([&] { return qalsim::ScenarioLoader::loadText(json, "the scenario text"); }, error,
                        errorSize);
}

int32_t qalSimSetDelivery(int32_t mode)
{
    if (mode != QALSIM_DELIVERY_SYNC && mode != QALSIM_DELIVERY_ASYNC)
        return eQALAPI_STATUS_INVALID_PARM;
    return control([&](Library& library) { library.setSynchronous(mode == QALSIM_DELIVERY_SYNC); });
}

uint32_t qalSimDeliverPending(void)
{
    // The status from control is dropped, so 0 means either that nothing was delivered or that the
    // call failed.
    uint32_t delivered = 0;
    control([&](Library& library) { delivered = library.deliverPending(); });
    return delivered;
}

int32_t qalSimSetClock(int32_t mode)
{
    if (mode != QALSIM_CLOCK_VIRTUAL && mode != QALSIM_CLOCK_REAL)
        return eQALAPI_STATUS_INVALID_PARM;
    return control([&](Library& library) { library.setRealClock(mode == QALSIM_CLOCK_REAL); });
}

int32_t qalSimAdvanceTime(uint32_t milliseconds)
{
    return control([&](Library& library) { library.advance(milliseconds); });
}

uint64_t qalSimNow(void)
{
    // Stays 0 if control fails; a virtual clock that has not moved gives the same answer.
    uint64_t now = 0;
    control([&](Library& library) { now = library.now(); });
    return now;
}

int32_t qalSimScriptStatuses(const char* function, const int32_t* statuses, uint32_t count)
{
    if (!function || (!statuses && count))
        return eQALAPI_STATUS_INVALID_PARM;
    return control([&](Library& library) {
        // Checked ahead of the loop so that an unknown name is refused even when count is 0.
        if (!qalsim::CallScript::knownFunction(function))
            throw ApiError(eQALAPI_STATUS_INVALID_PARM);
        // Each status is added separately with a count of 1, in array order: {5, 7} becomes
        // add(function, 5, 1) and then add(function, 7, 1).
        for (uint32_t i = 0; i < count; ++i)
            library.script().add(function, statuses[i], 1);
    });
}

int32_t qalSimFailNext(const char* function, int32_t status, uint32_t count)
{
    if (!function)
        return eQALAPI_STATUS_INVALID_PARM;
    // One add carries the whole count, unlike qalSimScriptStatuses, which makes one add per
    // status.
    return control([&](Library& library) { library.script().add(function, status, count); });
}

int32_t qalSimClearScripts(void)
{
    return control([](Library& library) { library.script().clear(); });
}

int32_t qalSimSetRecording(int32_t on)
{
    return control([&](Library& library) { library.log().setEnabled(on != 0); });
}

uint32_t qalSimCallCount(const char* function)
{
    uint32_t count = 0;
    // A null name is passed on as an empty one. A failed call leaves the count at 0.
    control([&](Library& library) { count = library.log().count(function ? function : ""); });
    return count;
}

int32_t qalSimGetCall(uint32_t index, QalSimCall* call)
{
    if (!call)
        return eQALAPI_STATUS_INVALID_PARM;
    return control([&](Library& library) {
        // An index without a record ends the call here, before the caller's structure is touched.
        const auto record = library.log().at(index);
        if (!record)
            throw ApiError(eQALAPI_STATUS_INVALID_PARM);
        *call = QalSimCall{};
        copyText(record->function, call->function, sizeof call->function);
        call->result = record->result;
        // argCount tells how many arguments were copied, not how many were recorded: a call with
        // 25 arguments reports 19 and the last 6 are dropped.
        call->argCount = static_cast<uint32_t>(std::min<size_t>(record->args.size(), 19));
        std::copy_n(record->args.begin(), call->argCount, call->args);
        call->time = record->timeMs;
        copyText(record->text, call->text, sizeof call->text);
    });
}

int32_t qalSimClearCalls(void)
{
    return control([](Library& library) { library.log().clear(); });
}

int32_t qalSimInjectEvent(uint32_t handle, uint32_t type, const uint8_t* payload, uint32_t length)
{
    return control([&](Library& library) { library.injectEvent(handle, type, payload, length); });
}

int32_t qalSimInjectRecords(uint32_t handle, const uint8_t* records, uint32_t length)
{
    if (!records && length)
        return eQALAPI_STATUS_INVALID_PARM;
    return control([&](Library& library) {
        // The bytes are copied into a vector, so the caller keeps ownership of its buffer. Null is
        // accepted only with length 0 and gives an empty vector.
        library.inject(handle,
                       records ? std::vector<uint8_t>(records, records + length) : std::vector<uint8_t>());
    });
}

int32_t qalSimSetAdapterPresent(int32_t present)
{
    return control([&](Library& library) {
        library.withSimulator([&](qalsim::Simulator& s) { s.setPresent(present != 0); });
    });
}

int32_t qalSimSetRadioSwitch(int32_t on)
{
    return control([&](Library& library) {
        library.withSimulator([&](qalsim::Simulator& s) { s.setRadioSwitch(on != 0); });
    });
}

int32_t qalSimExecute(const char* command, char* reply, uint32_t replySize)
{
    if (!command)
        return eQALAPI_STATUS_INVALID_PARM;
    return control([&](Library& library) {
        std::pair<bool, std::string> result;
        try {
            // Exceptions of this type are caught here and not left to control, so that their text
            // reaches the reply.
            result = qalsim::ControlCommands(library).execute(qalsim::ControlCommands::split(command));
        } catch (const std::invalid_argument& e) {
            result = {false, std::string(e.what()) + "\n"};
        }
        // The reply is written before the status is decided, so a failed command returns both its
        // text and the invalid-parameter status.
        copyText(result.second, reply, replySize);
        if (!result.first)
            throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    });
}

int32_t qalSimSetStateFile(const char* path)
{
    return control([&](Library& library) { library.setStateFile(path ? path : ""); });
}

int32_t qalSimServeControl(const char* socketDirectory)
{
    return control([&](Library& library) {
        // Null becomes nullopt, while an empty string is still passed on as a directory.
        library.serveControl(socketDirectory ? std::optional<std::string>(socketDirectory) : std::nullopt);
    });
}

} // extern "C"
