/* Both public headers of the adapter library must compile as C (C11) and be usable from it. */
#include "qalapi.h"
#include "qalapi_sim.h"

#include <stddef.h>

/* Makes a short round trip through both headers as C code and returns 0, or the number of the
   first check that failed, with 5 for an unexpected size constant. */
int qalapiHeadersWorkFromC(void);

static int32_t monitorCallback(uint32_t monitor, uint32_t count, void* context, const uint8_t* records,
                               uint32_t length)
{
    (void)monitor;
    (void)count;
    (void)context;
    (void)records;
    (void)length;
    return 0;
}

int qalapiHeadersWorkFromC(void)
{
    uint32_t adapter = 0;
    uint32_t monitor = 0;
    QalMonitorCallback callback = monitorCallback;
    QalSimCall call;
    if (qalOpenAdapter(0, &adapter) != eQALAPI_STATUS_SUCCESS)
        return 1;
    if (qalOpenMonitorCallback(adapter, callback, NULL, &monitor) != eQALAPI_STATUS_SUCCESS)
        return 2;
    /* Log indexes start at 0, so the count minus 1 is the newest call. */
    if (qalSimGetCall(qalSimCallCount(NULL) - 1, &call) != eQALAPI_STATUS_SUCCESS)
        return 3;
    /* Closing the adapter closes its monitor too. */
    if (qalCloseAdapter(adapter) != eQALAPI_STATUS_SUCCESS)
        return 4;
    return QAL_PROFILE_SIZE == 496u && QAL_CONNECTION_STATE_SIZE == 618u && QAL_NIC_INFO_SIZE == 80u ? 0 : 5;
}
