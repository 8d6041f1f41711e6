#pragma once
/*
 * qalapi_sim.h: test control of the simulated adapter inside libqalapi.so.
 *
 * Tests use these functions to put the simulated adapter and its radio environment into a
 * known state, to script what the next library calls answer, to see every call that was made,
 * and to deliver callbacks at moments of their choosing.
 *
 * Live mode and test mode. A program that only uses qalapi.h runs the simulator live: the
 * scenario named by QALSIM_SCENARIO (or the built-in small office), real time, callbacks on the
 * library's threads, the profile list kept in a file private to the user, and a control socket
 * for the qalsim command. The first call of qalSimReset switches the process to test mode for
 * good: the control socket closes, nothing is read from or written to disk, and after every
 * reset the state is:
 *   - the built-in default scenario (the small office of src/qalapi/scenarios/office.json);
 *   - the virtual clock at 0: simulated time (scan delays, signal drift, counters, timed events
 *     of the scenario) moves only by qalSimAdvanceTime;
 *   - synchronous delivery: callbacks wait in a queue until qalSimDeliverPending runs them on
 *     the calling thread;
 *   - no handles, no scripts, an empty call log with recording on, no profiles.
 *
 * All functions here return eQALAPI_STATUS_SUCCESS or a status of qalapi.h unless stated.
 */

#include "qalapi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QALSIM_DELIVERY_ASYNC 0 /* callbacks run on the library's delivery thread, as in live mode */
#define QALSIM_DELIVERY_SYNC 1  /* callbacks wait for qalSimDeliverPending */

#define QALSIM_CLOCK_VIRTUAL 0 /* time moves by qalSimAdvanceTime only */
#define QALSIM_CLOCK_REAL 1    /* time moves with the wall clock, as in live mode */

/* One recorded library call. */
typedef struct QalSimCall
{
    char function[32]; /* "qalScan" */
    int32_t result;    /* the status returned (for qalIssueQueryOid: its boolean result) */
    uint32_t argCount; /* number of arguments of the function */
    uint64_t args[19]; /* the arguments as passed: numbers as they are, pointers as 0 (NULL) or 1 */
    uint64_t time;     /* simulated time of the call in milliseconds */
    char text[512];    /* the call in readable form, for instance
                          qalScan(4097, 1, "", 3, ff:ff:ff:ff:ff:ff, 0, 0, 100, 200, 0, 1, 1);
                          input buffers are shown by their content, output pointers as "out"
                          or NULL, in/out counts as &value on entry; key material never */
} QalSimCall;

/* Switches to test mode and resets the simulator to the state described above. Open handles
 * are dropped without callbacks (a callback running on another thread is waited for). */
QALAPI_EXPORT int32_t qalSimReset(void);

/* Replaces the scenario. The adapter, its radio environment and its timed events (counted from
 * now) come from the scenario; handles stay open, the profile list stays unless the scenario
 * names profiles. On a bad scenario nothing changes, status INVALID_PARM, and error (errorSize
 * bytes, may be NULL) receives a message naming the file, the line and column and the fault. */
QALAPI_EXPORT int32_t qalSimLoadScenarioFile(const char* path, char* error, uint32_t errorSize);
QALAPI_EXPORT int32_t qalSimLoadScenarioText(const char* json, char* error, uint32_t errorSize);

/* Delivery of callbacks: QALSIM_DELIVERY_SYNC or QALSIM_DELIVERY_ASYNC. Switching to
 * asynchronous delivery hands queued callbacks to the delivery thread. */
QALAPI_EXPORT int32_t qalSimSetDelivery(int32_t mode);

/* Synchronous delivery: runs every queued callback on the calling thread, including those that
 * the callbacks cause, and returns how many callbacks ran. Asynchronous delivery: waits until
 * the delivery thread has run every callback queued so far, and returns how many ran while it
 * waited (those that ran before the call are not counted). Callbacks of closed handles are
 * dropped and not counted. */
QALAPI_EXPORT uint32_t qalSimDeliverPending(void);

/* The clock: QALSIM_CLOCK_VIRTUAL or QALSIM_CLOCK_REAL. */
QALAPI_EXPORT int32_t qalSimSetClock(int32_t mode);

/* Moves the virtual clock on: scans complete, signals drift, counters grow and timed events
 * happen in the order of their times. Callbacks they cause are queued (or handed to the
 * delivery thread). */
QALAPI_EXPORT int32_t qalSimAdvanceTime(uint32_t milliseconds);

/* Simulated time in milliseconds since the last reset (live mode: since the library started). */
QALAPI_EXPORT uint64_t qalSimNow(void);

/* The next count calls of function (for instance "qalOpenAdapter") answer statuses[0],
 * statuses[1], ... in turn, without doing anything else, then the function works normally
 * again. Scripts add to what is scripted already. For qalIssueQueryOid the value is its result
 * (0 = failure). INVALID_PARM for an unknown function name. */
QALAPI_EXPORT int32_t qalSimScriptStatuses(const char* function, const int32_t* statuses, uint32_t count);

/* The next count calls of function answer status; count 0xFFFFFFFF: every call until cleared. */
QALAPI_EXPORT int32_t qalSimFailNext(const char* function, int32_t status, uint32_t count);

/* Forgets every script. */
QALAPI_EXPORT int32_t qalSimClearScripts(void);

/* Call recording on (nonzero) or off. The log keeps the last 65536 calls. */
QALAPI_EXPORT int32_t qalSimSetRecording(int32_t on);

/* Number of recorded calls of function, or of all functions for NULL. */
QALAPI_EXPORT uint32_t qalSimCallCount(const char* function);

/* Copies recorded call number index (0 is the oldest kept). INVALID_PARM past the end. */
QALAPI_EXPORT int32_t qalSimGetCall(uint32_t index, QalSimCall* call);

/* Empties the call log. */
QALAPI_EXPORT int32_t qalSimClearCalls(void);

/* Queues one event record of the given type and payload for a monitor or device monitor
 * (handle), or, with handle 0, for every open device monitor (types 6000 to 6999) or every open
 * monitor (other types). The simulator's own state does not change. */
QALAPI_EXPORT int32_t qalSimInjectEvent(uint32_t handle, uint32_t type, const uint8_t* payload,
                                        uint32_t length);

/* Queues a raw buffer for the callback of a monitor or device monitor, exactly as given,
 * well-formed or not (length 0 is allowed). */
QALAPI_EXPORT int32_t qalSimInjectRecords(uint32_t handle, const uint8_t* records, uint32_t length);

/* Plugs the adapter in (nonzero) or pulls it out (0), with device events 6000 / 6001. */
QALAPI_EXPORT int32_t qalSimSetAdapterPresent(int32_t present);

/* Flips the hardware radio switch, with event 3009 when the radio's state changes. */
QALAPI_EXPORT int32_t qalSimSetRadioSwitch(int32_t on);

/* Runs one qalsim command, for instance "ap move 00:11:22:33:44:55 signal=20" (words separated
 * by blanks; single or double quotes group words). The reply text (as qalsim prints it) goes
 * into reply (replySize bytes, may be NULL). Status 0, or INVALID_PARM when the command fails. */
QALAPI_EXPORT int32_t qalSimExecute(const char* command, char* reply, uint32_t replySize);

/* Test mode: keeps the profile list in this file (NULL or "": in memory only). The file is read
 * now, if it exists, and written after every change, private to the user. A file that is there
 * but refused (not private, a link, unreadable, damaged, of an unknown version) answers
 * INVALID_PARM; the list starts empty, and the refused file is kept aside as "<file>.refused"
 * (mode 0600) before the first change writes a new one. */
QALAPI_EXPORT int32_t qalSimSetStateFile(const char* path);

/* Test mode: opens the qalsim control socket in the given folder (it must exist and belong to
 * the user), as live mode does in the user's runtime folder. NULL closes it. */
QALAPI_EXPORT int32_t qalSimServeControl(const char* socketDirectory);

#ifdef __cplusplus
}
#endif
