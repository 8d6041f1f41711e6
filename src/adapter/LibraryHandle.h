#pragma once
// A handle of the adapter library held by its owner: the main dialog keeps its adapter, monitor
// and device monitor in these, so that whatever path ends the dialog, no handle outlives it.
//
// The library never issues 0 or 0xFFFFFFFF (-1), and both mean "no handle" here. The holder closes
// its handle with `CloseFunction` when it is destroyed and ignores the status then, since a
// destructor has nobody to report to. Every other close goes through Close(), which checks the
// status like any other library call.

#include "app/QalapiError.h"
#include "qalapi.h"

#include <cstdint>

template <std::int32_t (*CloseFunction)(std::uint32_t)>
class CLibraryHandle
{
public:
    CLibraryHandle() = default;
    ~CLibraryHandle()
    {
        if (IsOpen()) {
            CloseFunction(m_handle);
        }
    }
    CLibraryHandle(const CLibraryHandle&) = delete;
    CLibraryHandle& operator=(const CLibraryHandle&) = delete;

    std::uint32_t Get() const { return m_handle; }
    // True for a handle other than 0 and -1.
    bool IsOpen() const { return m_handle != 0 && m_handle != kInvalid; }
    // True when the holder is literally 0, which some callers distinguish from -1.
    bool IsZero() const { return m_handle == 0; }

    // Where an opening call of the library writes the new handle.
    std::uint32_t* Out() { return &m_handle; }

    // Closes the handle with the library (raising vekutils::qalapi_error for a failing status,
    // in which case the holder keeps it) and then holds 0.
    void Close()
    {
        vekutils::qalapi_error check(CloseFunction(m_handle));
        m_handle = 0;
    }

    // Lets go of a handle that the library has closed already (closing an adapter closes its
    // monitors with it), so that nobody closes it a second time.
    void Abandon() { m_handle = 0; }

private:
    static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

    std::uint32_t m_handle = 0;
};

using CAdapterHandle = CLibraryHandle<&qalCloseAdapter>;
using CMonitorHandle = CLibraryHandle<&qalCloseMonitor>;
using CDeviceMonitorHandle = CLibraryHandle<&qalCloseDeviceMonitorCallback>;
