#pragma once
// CKivDlg: the application's one window, a modal dialog that lives mostly hidden. It owns the
// adapter session (the adapter, monitor and device-monitor handles of the adapter library),
// receives every notification that the library's callbacks post, runs the three timers and
// carries the user's commands. Its end ends the application.
//
// The implementation is split by concern: the dialog itself (ui/main/KivDlg.cpp), the session
// operations (adapter/KivDlgSession.cpp) and the handlers of the radio and scan notifications
// (adapter/KivDlgNotify.cpp).
//
// Failures end in WindowProc: a toolkit exception gets the application's standard error report,
// a standard exception is answered silently, and both then reset the adapter session; a
// kiv_error, and any failure inside the reset (kiv_error 2012), leaves the window procedure and
// ends the application.
//
// Everything here runs on the user-interface thread. The library's callbacks never touch the
// dialog; they only post the messages of adapter/NotifyMessages.h to its window.

#include "adapter/LibraryHandle.h"
#include "platform/Dialog.h"

#include <cstdint>
#include <string>

class CBssEntry;
class CConnNfy;
struct KivDlgTestAccess;

class CKivDlg : public CDialog
{
public:
    // The template of the standard look; any other template gives the skinned look.
    static constexpr UINT kStandardTemplate = 130;

    // Timers and their periods.
    static constexpr UINT_PTR kScanTimer = 256;
    static constexpr UINT kScanPeriodMs = 30000;
    static constexpr UINT_PTR kConnectionTimer = 257;
    static constexpr UINT kConnectionPeriodMs = 10000;
    static constexpr UINT_PTR kStatisticsTimer = 259;
    static constexpr UINT kStatisticsPeriodMs = 45000;

    // Controls of the templates.
    static constexpr int kRefreshButton = 1004;
    static constexpr int kWzcCheckBox = 1024;

    // Commands of the tray menu.
    static constexpr UINT ID_TRAY_SHOW = 32772;
    static constexpr UINT ID_RADIO_ON = 32779;
    static constexpr UINT ID_RADIO_OFF = 32780;

    // Session rules.
    static constexpr int kOpenAttempts = 7;
    static constexpr DWORD kOpenAttemptSleepMs = 150;
    static constexpr std::uint32_t kMinimumDriverVersion = 0x01040000;
    static constexpr int kScanAttempts = 3;
    static constexpr DWORD kScanRetrySleepMs = 150;
    static constexpr DWORD kRadioRewriteDelayMs = 750;

    explicit CKivDlg(UINT templateId = kStandardTemplate, CWnd* parent = nullptr);
    ~CKivDlg() override;

    // The toolkit's modal run, except that the dialog is not shown when the loop first goes
    // idle: it stays hidden until OnInitDialog or a later handler shows it.
    INT_PTR DoModal() override;

    // ---- The adapter session (adapter/KivDlgSession.cpp) --------------------------------------
    // Every library status is checked: a failing one raises vekutils::qalapi_error into the
    // handler that called the operation, and WindowProc then resets the session.

    // Closes a device monitor that is held, then opens a new one whose callback posts the device
    // events to this window.
    void OpenDeviceMonitor();

    // Opens the adapter (up to seven attempts while the library answers "no adapter", each
    // followed by a 150 ms sleep), checks the driver version (a version below 0x01040000 other
    // than 0 raises kiv_error 2018; a failing query raises qalapi_error 202), opens and
    // registers the monitor, reads the radio state, queries the connection and statistics,
    // starts the first user scan, loads the profiles and shows the window if the user wants it
    // visible. Re-opening an open session replaces its handles.
    void OpenAdapterSession();

    // Cancels the monitor's notifications (ignoring the status), closes the monitor and the
    // adapter, forgets pending scans and the radio state and hides the window; the user's
    // choice to see the window stays, so it comes back with the next session. Does nothing
    // while no adapter handle is held.
    void CloseAdapterSession();

    // Throws every handle away and rebuilds the state from scratch: a new device monitor, and a
    // new session when an adapter is present (the window is then shown in front, whatever the
    // user chose), else the no-adapter state with the window hidden. Any standard exception
    // inside raises kiv_error 2012 with that exception's text, which ends the application;
    // toolkit exceptions pass through unchanged. Called only by WindowProc after a failure.
    void ResetAdapterSession();

    // Switches the radio through its 12-byte record. Nothing on screen changes here: the radio
    // event that follows updates the state.
    void SetRadio(bool on);

    // Starts a scan, up to three attempts with 150 ms after each failing one. On success the
    // scan is pending as a timer scan or a user scan; when every attempt failed, raises
    // qalapi_error with the last status and leaves both flags as they were.
    void RequestScan(bool timerScan);

    // Hands the adapter to the operating system's wireless service, or takes it back, as the
    // WZC-managing member says.
    void ApplyWzcManaging();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // Applies the changes and hides the window.
    void OnOK() override;
    // Ends the dialog after the exit command; otherwise only hides it, so that Cancel, Escape
    // and the close box never end the application.
    void OnCancel() override;

    // ---- Device events (adapter/KivDlgSession.cpp) ---------------------------------------------
    // lParam 1: the adapter arrived; a session is opened unless one is open and this is the first
    // device event since the device monitor was opened. lParam 0: the adapter went away; the
    // session is closed unless this is the first device event or the device is held.
    LRESULT OnDeviceArrivalRemoval(WPARAM wParam, LPARAM lParam);
    // The hold ends; the arrival that follows opens the session again.
    LRESULT OnDeviceUnhold(WPARAM wParam, LPARAM lParam);
    // The operating system holds the adapter: the session closes and removals are ignored until
    // the hold ends.
    LRESULT OnDeviceHold(WPARAM wParam, LPARAM lParam);
    // lParam nonzero: the operating system's wireless service took the adapter (the profile list
    // is disabled); 0: it released it (the profiles are written back and the list is enabled).
    LRESULT OnWzcState(WPARAM wParam, LPARAM lParam);

    // ---- Monitor notifications (adapter/KivDlgNotify.cpp) --------------------------------------
    // The radio's new state. The first radio event after a reset only records it; every later
    // one that reports the radio on waits 750 ms, rewrites the profiles and rescans.
    LRESULT OnRadioNotify(WPARAM wParam, LPARAM lParam);
    // One scan result answers one pending request, the timer scan first; results that nobody
    // asked for are dropped. lParam 1 (the scans ended without results) clears both requests.
    LRESULT OnScanNotify(WPARAM wParam, LPARAM lParam);

    // ---- The connection queries' answers ------------------------------------------------------
    LRESULT OnConnectionNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnStatsNotify(WPARAM wParam, LPARAM lParam);

    // ---- Commands and system messages ----------------------------------------------------------
    void OnRefresh();
    void OnTrayShow();
    void OnRadioOn();
    void OnRadioOff();
    void OnAppExit();
    LRESULT OnNfyExit(WPARAM wParam, LPARAM lParam);
    LRESULT OnNfyShow(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    friend struct KivDlgTestAccess;

    // The actions that several commands share.
    void Show();
    void Hide();
    void Exit();
    void Apply();
    // A user scan, unless one is pending already: the network list is emptied and a scan started.
    void StartUserScan();
    // The Refresh button is enabled while no user scan is pending and the radio is on.
    void UpdateRefreshButton();
    void ShowConnected(const CConnNfy& connection);
    void ShowDisconnected();

    // Call sites of what the main window's later parts fill in; each does nothing yet.
    void loadPictures();                 // window icon, title pictures, bitmaps
    void bindLists();                    // binds the network and profile lists
    void loadWindowSettings();           // reads "ShowDetails" and "UiState"
    void PrepareConnectionList();        // columns and row labels of 1001
    void applySkin();                    // region and background of the skinned look
    void createTrayIcon();               // the notification-area icon
    void prepareDetails();               // folds or unfolds the details area
    void fitPictures();                  // fits controls 1000 and 1002 to their bitmaps
    void restorePlacement();             // puts the window where it was
    void saveWindowSettings();           // writes "ShowDetails", "UiState", "Placement"
    void refreshTrayPicture();           // the tray picture for the current state
    void refreshNetworkButtons();        // enables the network-list buttons
    void refreshProfileButtons();        // enables the profile-list buttons
    void enableApplyButton(bool enable); // enables control 3
    void enableProfileList(bool enable); // enables control 1007
    void removeAllNetworks();            // empties the network list
    void addOrUpdateNetwork(const CBssEntry& entry, bool current, bool hasProfile); // a row per network
    bool hasProfileFor(const std::string& networkName) const; // a profile of that name exists
    void applyScanEntryToProfiles(const CBssEntry& entry);    // the profile rows learn the entry
    void loadProfiles();                                      // reads the adapter's profile list
    void saveProfiles();                                      // writes the profile list back
    void saveModifiedProfiles();                              // writes it back when it was changed
    void QueryConnection();                                   // posts WM_NFY_CONNECTION
    void QueryStatistics();                                   // posts WM_NFY_STATS

    // Members in the order in which the main window keeps them; the session's handles are
    // destroyed in reverse order: monitor, device monitor, adapter.
    CAdapterHandle m_adapter;
    UINT_PTR m_nScanTimer = 0;
    std::string m_connectedNetworkName; // the network of the connection shown last; empty: none
    UINT_PTR m_nConnectionTimer = 0;
    CDeviceMonitorHandle m_deviceMonitor;
    bool m_bExitRequested = false;
    CMonitorHandle m_monitor;
    bool m_bRadioOn = false;
    bool m_bDeviceEventSeen = false; // an arrival or removal since the device monitor was opened
    bool m_bRadioEventSeen = false;  // a radio event since the last reset
    bool m_bDeviceHeld = false;      // between device events 6005 and 6006
    UINT_PTR m_nStatsTimer = 0;
    bool m_bTimerScanPending = false;
    bool m_bUserScanPending = false;
    bool m_bWindowVisible = true; // the user's choice to see the window
    bool m_bWzcManaging = false;  // the operating system's wireless service manages the adapter
    bool m_bWzcChangePending = false;
};
