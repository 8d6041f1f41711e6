#pragma once
// CKivDlg: the application's one window, a modal dialog that lives mostly hidden behind its
// notification-area icon. It owns the adapter session (the adapter, monitor and device-monitor
// handles of the adapter library), receives every notification that the library's callbacks
// post, runs the three timers, shows the connection and carries the user's commands. Its end
// ends the application, and it ends only through the exit command (the tray menu's Exit,
// WM_NFY_EXIT) or a fatal error: OK, Cancel, Escape, the close box and minimising only hide it.
//
// Two looks, chosen by the template the dialog is built from:
//   - the standard look (template 130): a logo, and a details area at the bottom that the details
//     button (1013) folds away and back;
//   - the skinned look (any other template): the window is cut to the shape of bitmap 177 (red
//     where it is cut away) and its background is bitmap 178 stretched over the client area;
//     there is no logo and no fold.
// In both, the window is dragged by its whole surface.
//
// The implementation is split by concern:
//   ui/main/KivDlg.cpp            construction, message map, WindowProc, commands, timers,
//                                 show, hide and exit
//   ui/main/KivDlgInit.cpp        OnInitDialog, pictures, both looks (region, background, fold)
//   ui/main/KivDlgConnection.cpp  connection and statistics queries and their display
//   ui/main/KivDlgSettings.cpp    window settings and the restart at the next login
//   ui/main/KivDlgTray.cpp        the tray icon's picture, click and menu
//   ui/main/KivDlgLists.cpp       what the dialog asks of the network and profile lists
//   adapter/KivDlgSession.cpp     the session operations and the device events
//   adapter/KivDlgNotify.cpp      the radio and scan notifications
//
// Failures end in WindowProc: a toolkit exception gets the application's standard error report,
// a standard exception is answered silently, and both then reset the adapter session; a
// kiv_error, and any failure inside the reset (kiv_error 2012), leaves the window procedure and
// ends the application.
//
// A start-up that cannot finish ends the application too, rather than leave a window without
// its pictures, tray icon or endpoint that nobody can reach while it holds the single-instance
// lock: a template that cannot be built, and any failure but the adapter library's that leaves
// OnInitDialog (a missing or damaged picture, string or menu among them), are reported in the
// toolkit's standard error box and then raise kiv_error 2021 with the failure's description,
// which the process entry turns into exit code 127. The adapter library's failures at start
// reset the session as at any other time.
//
// Everything here runs on the user-interface thread. The library's callbacks never touch the
// dialog; they only post the messages of adapter/NotifyMessages.h to its window. Other processes
// of the same user may post WM_NFY_SHOW and WM_NFY_EXIT to it through the control endpoint that
// the dialog opens for itself (`kivctl show`, `kivctl exit`).

#include "adapter/LibraryHandle.h"
#include "networks/NetworkList.h"
#include "platform/Bitmap.h"
#include "platform/Dialog.h"
#include "platform/ListCtrl.h"
#include "platform/Static.h"
#include "profiles/ProfileStore.h"
#include "ui/main/BitmapButton2.h"
#include "ui/main/TrayIcon.h"
#include "ui/main/TrayMenu.h"
#include "ui/main/TrayPictures.h"

#include <array>
#include <cstdint>
#include <string>

class CBssEntry;
class CConnNfy;
class CDibPicture;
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
    static constexpr int kApplyButton = 3;
    static constexpr int kSignalPicture = 1000;
    static constexpr int kConnectionList = 1001;
    static constexpr int kLogoPicture = 1002;
    static constexpr int kNetworkList = 1003;
    static constexpr int kRefreshButton = 1004;
    static constexpr int kProfileForNetworkButton = 1005;
    static constexpr int kPropertiesButton = 1006;
    static constexpr int kProfileList = 1007;
    static constexpr int kMoveUpButton = 1008;
    static constexpr int kMoveDownButton = 1009;
    static constexpr int kNewProfileButton = 1010;
    static constexpr int kDeleteProfileButton = 1011;
    static constexpr int kEditProfileButton = 1012;
    static constexpr int kDetailsButton = 1013;
    static constexpr int kRate1Text = 1014;
    static constexpr int kCounter22Text = 1015;
    static constexpr int kRate2Text = 1016;
    static constexpr int kCounter55Text = 1017;
    static constexpr int kNetworkTypeText = 1018;
    static constexpr int kRow3NumberText = 1019;
    static constexpr int kAuthenticationText = 1020;
    static constexpr int kSecurityText = 1022;
    static constexpr int kDetailsArea = 1023;
    static constexpr int kWzcCheckBox = 1024;

    // Commands of the tray menu (menu 131; the radio item is at position 1).
    static constexpr UINT kTrayMenu = 131;
    static constexpr UINT ID_TRAY_SHOW = ::ID_TRAY_SHOW;
    static constexpr UINT ID_RADIO_ON = ::ID_RADIO_ON;
    static constexpr UINT ID_RADIO_OFF = ::ID_RADIO_OFF;

    // The signal pictures: not connected, then signal levels 1 to 5.
    static constexpr std::array<UINT, 6> kSignalBitmaps = {152, 147, 148, 149, 150, 151};
    static constexpr UINT kLogoBitmap = 168;
    static constexpr UINT kRegionBitmap = 177;
    static constexpr UINT kBackgroundBitmap = 178;
    // Pixels of exactly this colour are cut out of the skinned window.
    static constexpr COLORREF kRegionKeyColour = RGB(255, 0, 0);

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
    // idle: it stays hidden until OnInitDialog or a later handler shows it. A template that
    // cannot be built is a start-up that cannot finish (kiv_error 2021, after the report).
    INT_PTR DoModal() override;

    // The application module's message for a start-up that cannot finish.
    static constexpr UINT kStartFailedMessage = 2021;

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

    // Asks the library whether an adapter is present: yes opens the session and answers true, no
    // enters the no-adapter state (OnWzcState with false) and answers false; any other status
    // raises vekutils::qalapi_error. Initialisation and every reset start this way.
    bool OpenAdapterSessionIfPresent();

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

    // ---- Window settings (ui/main/KivDlgSettings.cpp) -----------------------------------------
    // The user's settings live in the application's profile (ui/main/WindowSettings.h); a write
    // that fails raises vekutils::win32_error and the writes after it do not happen.

    // Reads "ShowDetails" (absent: shown) and "UiState" (only 1 means visible; absent: visible).
    void LoadWindowSettings();
    // Puts the window where it was last: the saved normal rectangle, kept on the desktop or, when
    // it is off the screen, centred where the window stands now. The show state is not restored.
    void RestorePlacement();
    // Writes "ShowDetails", "UiState" and "Placement" (the window's placement as it is now).
    void SaveWindowSettings();
    // Leaves the entry that starts the application once more at the next login.
    void RegisterRestart();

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

    // ---- The connection display (ui/main/KivDlgConnection.cpp) ---------------------------------
    // A connection with a network name is shown as connected, anything else as not connected.
    LRESULT OnConnectionNotify(WPARAM wParam, LPARAM lParam);
    // The two traffic counters: 1015 the one of code 22, 1017 the one of code 55.
    LRESULT OnStatsNotify(WPARAM wParam, LPARAM lParam);

    // ---- The tray icon (ui/main/KivDlgTray.cpp) -------------------------------------------------
    // A left click on the icon shows the window while an adapter session is open.
    LRESULT OnTrayClick(WPARAM wParam, LPARAM lParam);
    // Prepares the icon's menu before it shows: the radio item at position 1 offers the switch
    // to the other state, and without a session Show, the radio switch and About are greyed.
    // Answers 0, so the menu always shows.
    LRESULT OnTrayMenu(WPARAM wParam, LPARAM lParam);

    // ---- The list commands and the about box (ui/main/KivDlgCommands.cpp) ----------------------
    // Each opens its modal dialog on copies; only what the user confirmed reaches the profile
    // store, and nothing reaches the adapter until the list is written (Apply or OK).

    // Opens the profile editor for the selected network: for its profile together with the
    // network when one of that name exists, for the network alone otherwise. OK adds or replaces
    // the profile, in range.
    void CreateProfileForNetwork();
    void OnCreateProfileForNetwork();
    // The access points of every selected network, in list order.
    void OnProperties();
    void OnMoveProfileUp();
    void OnMoveProfileDown();
    // The editor for an empty profile; a name that a profile has already is replaced only when
    // the user answers Yes to the question.
    void OnNewProfile();
    void OnDeleteProfile();
    void OnEditProfile();
    // With the main window as its parent unless the window is hidden or minimised.
    void OnAppAbout();
    // While the wireless service manages the adapter, and for a network of other security than
    // WEP, a notice instead of the editor.
    void OnNetworkDblClk(NMHDR* header, LRESULT* result);
    void OnProfileDblClk(NMHDR* header, LRESULT* result);

    // ---- Commands and system messages (ui/main/KivDlg.cpp) -------------------------------------
    void OnApply();
    void OnRefresh();
    void OnDetails();
    void OnWzcClicked();
    void OnTrayShow();
    void OnRadioOn();
    void OnRadioOff();
    void OnAppExit();
    LRESULT OnNfyExit(WPARAM wParam, LPARAM lParam);
    LRESULT OnNfyShow(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnEndSession(BOOL ending);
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

    // ---- Start-up and the looks (ui/main/KivDlgInit.cpp) ---------------------------------------
    // Ends a start-up that cannot finish, once the user has been shown the failure: raises
    // kiv_error 2021 with `description`.
    [[noreturn]] static void endFailedStart(const std::string& description);
    // The move buttons, the window icon and title, the details button, the signal and logo
    // bitmaps and the tray pictures. A missing resource raises CResourceException.
    void loadPictures();
    // The skinned look: the window region cut from bitmap 177 (none: vekutils::win32_error) and
    // the background picture 178.
    void applySkin();
    // Shows (the "LESS" pictures, the window grows by the details area) or folds (the "MORE"
    // pictures, the window shrinks by it) the details of the standard look.
    void FoldDetails(bool show);
    // Fits controls 1000 and 1002 to their bitmaps and gives the logo its picture.
    void fitPictures();
    // The program's one skinned background, empty until a skinned window loads it.
    static CDibPicture& backgroundPicture();
    // Names a control for a screen reader where its caption does not say what it shows (picture
    // buttons, pictures): resource text `textId`, after the text `prefixId` and ": " when that
    // is given. A library without the texts leaves the control as it is.
    void nameControl(int id, UINT textId, UINT prefixId = 0);
    // The signal picture's name: "Signal: " and what bitmap `bitmapId` shows.
    void nameSignalPicture(UINT bitmapId);
    // The details button says what it does: "Less" while the details are shown, else "More".
    void nameDetailsButton(bool shown);

    // ---- The connection display (ui/main/KivDlgConnection.cpp) ---------------------------------
    // Both post their notification to this window; a failing status raises qalapi_error.
    void QueryConnection();
    void QueryStatistics();
    void ShowConnected(const CConnNfy& connection);
    void ShowDisconnected();
    // The two columns and four labelled rows of the connection list (1001).
    void PrepareConnectionList();
    void setConnectionRow(int row, const std::string& value);

    // ---- The tray icon (ui/main/KivDlgTray.cpp) -------------------------------------------------
    void createTrayIcon();
    // The picture for the adapter's state: no session, radio off, or the connection's own.
    void refreshTrayPicture();
    void showTrayPicture(CTrayPictures::Picture picture);

    // ---- The lists (ui/main/KivDlgLists.cpp) -----------------------------------------------------
    // What the dialog asks of the network list (1003) and the profile store (1007).
    void bindLists();             // binds the network and profile lists
    void refreshNetworkButtons(); // enables 1005 and 1006 by the network list's selection
    // Whether Kiv can make a profile for the network: open or WEP, by its strongest access point.
    static bool offersProfile(const CSsid& network);
    void editSelectedProfile(); // the editor for the selected profile row
    // Enables 1008 to 1012 by the profile list's selection. The hints say what a selection change
    // of the top (topHint) or bottom row (bottomHint) just made of it: 1 selected, 0 not, -1 no
    // such change, in which case the list itself is asked.
    void refreshProfileButtons(int topHint = -1, int bottomHint = -1);
    void OnNetworkItemChanged(NMHDR* header, LRESULT* result);
    void OnProfileItemChanged(NMHDR* header, LRESULT* result);
    void OnProfilesChanged(NMHDR* header, LRESULT* result);                  // PLN_CHANGED: Apply is enabled
    void enableApplyButton(bool enable);                                     // enables control 3
    void enableProfileList(bool enable);                                     // enables control 1007
    void removeAllNetworks();                                                // empties the network list
    void addOrUpdateNetwork(CBssEntry entry, bool current, bool hasProfile); // a row per network
    void markCurrentNetwork(const std::string& networkName);                 // the connected network's row
    void clearCurrentNetwork();                                              // no row is the connected one
    bool hasProfileFor(const std::string& networkName) const;                // a profile of that name exists
    void applyScanEntryToProfiles(const CBssEntry& entry); // the profile rows learn the entry
    void loadProfiles();                                   // reads the adapter's profile list
    void saveProfiles();                                   // writes the profile list back
    void saveModifiedProfiles();                           // writes it back when it was changed

    // Members in the order in which the main window keeps them; the session's handles are
    // destroyed in reverse order: monitor, device monitor, adapter.
    CAdapterHandle m_adapter;
    CNetworkList m_networkList; // 1003
    UINT_PTR m_nScanTimer = 0;
    std::string m_connectedNetworkName; // the network of the connection shown last; empty: none
    UINT_PTR m_nConnectionTimer = 0;
    CProfileStore m_profileStore; // 1007
    CBitmapButton2 m_btnDetails;  // 1013, standard look only
    CDeviceMonitorHandle m_deviceMonitor;
    bool m_bExitRequested = false;
    CBitmap m_bmpLogo; // 168, standard look only
    CStatic m_stcLogo; // 1002, standard look only
    CMonitorHandle m_monitor;
    CBitmapButton2 m_btnMoveDown;     // 1009
    CBitmapButton2 m_btnMoveUp;       // 1008
    bool m_bNoSignalPictures = false; // string 7001 is "Yes": control 1000 is left alone
    bool m_bRadioOn = false;
    HICON m_hIcon = nullptr; // icon 128 of the application module, shared
    CTrayPictures m_trayPictures;
    bool m_bDeviceEventSeen = false; // an arrival or removal since the device monitor was opened
    bool m_bRadioEventSeen = false;  // a radio event since the last reset
    bool m_bShowDetails = false;     // the details area is unfolded
    bool m_bDeviceHeld = false;      // between device events 6005 and 6006
    UINT_PTR m_nStatsTimer = 0;
    bool m_bTimerScanPending = false;
    bool m_bUserScanPending = false;
    std::array<CBitmap, 6> m_bmpSignal; // in the order of kSignalBitmaps
    CStatic m_stcSignal;                // 1000, unless no signal pictures
    bool m_bSkinned = false;            // any template but 130
    CListCtrl m_lstConnection;          // 1001
    // The values of the connection list's rows 2, 3, 1 and 0, as last written.
    std::string m_strConnectionRow2;
    std::string m_strConnectionRow3;
    std::string m_strConnectionRow1;
    std::string m_strConnectionRow0;
    CTrayIcon m_trayIcon;
    bool m_bWindowVisible = true; // the user's choice to see the window
    bool m_bWzcManaging = false;  // the operating system's wireless service manages the adapter
    bool m_bWzcChangePending = false;
    // Start-up: the template became a window (OnInitDialog ran), and the saved window settings
    // are in place, so that the window's own are worth saving at its end. A start that failed
    // before that leaves the user's saved settings as they were.
    bool m_bBuilt = false;
    bool m_bSettingsInPlace = false;
};
