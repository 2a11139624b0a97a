// The system console: a log view, an input line and three buttons, and after a fatal error a blinking error line.
#include "core/limits.h"
#include "core/system.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/win32/windows_layer.h"

#include <utility>

namespace {

// The ids of the child windows. WM_COMMAND brings a button's id back in the low word of wParam.
enum controlId_t { COPY_BUTTON = 1, QUIT_BUTTON, CLEAR_BUTTON, ERROR_LINE = 10, LOG_VIEW = 100, INPUT_LINE };

// In pixels, relative to the console's client area.
struct place_t {
    int x, y, width, height;
};

} // namespace

constexpr char WINDOW_CLASS[] = "VK WinConsole";
constexpr DWORD WINDOW_STYLE = WS_POPUPWINDOW | WS_CAPTION | WS_MINIMIZEBOX;
constexpr int CLIENT_WIDTH = 540;
constexpr int CLIENT_HEIGHT = 450;
constexpr int CENTERED_WIDTH = 600;
constexpr int FONT_POINTS = 8;

constexpr COLORREF LOG_TEXT_COLOR = RGB(255, 255, 0);
constexpr COLORREF LOG_BACKGROUND = RGB(0, 0, 176);
constexpr COLORREF ERROR_BACKGROUND = RGB(128, 128, 128);
// Indexed by console.blink: black while it is false, red while it is true.
constexpr COLORREF ERROR_TEXT_COLORS[] = {RGB(0, 0, 0), RGB(255, 0, 0)};

constexpr UINT_PTR BLINK_TIMER = 1;
constexpr UINT BLINK_MSEC = 1000;
constexpr size_t MAX_LOG_CHARS = 32767; // beyond this the view starts again
constexpr size_t ERROR_TEXT_SIZE = 80;

// All zero at start. A null window means that there is no console, and a null inputLine or
// errorLine that this control is absent, which the window procedures test before using them.
static struct {
    HWND window, logView, inputLine, errorLine;
    HFONT font;
    HBRUSH logBrush, errorBrush;
    WNDPROC editProc; // the input line's own
    // Counts the converted text, not the text that was passed in.
    size_t logChars;
    bool blink;
} console;

// The range 0 to -1 means everything to an edit control. The next message then acts on all of it:
// a copy takes it, a replacement erases it.
static void selectWholeLog()
{
    SendMessageA(console.logView, EM_SETSEL, 0, -1);
}

static void replaceLogSelection(const char* text)
{
    // With nothing selected the text goes in at the caret. FALSE keeps the change out of the
    // control's undo buffer.
    SendMessageA(console.logView, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

static void scrollLogToEnd()
{
    // 65535 is more lines than the log can have, and the control stops at its last one.
    SendMessageA(console.logView, EM_LINESCROLL, 0, 0xFFFF);
}

// Appends by replacing the selection: with nothing selected the text is added, with everything
// selected the view starts again with this text alone.
static void Sys_AppendConsoleText(const char* text)
{
    static char buffer[CONVERTED_TEXT_SIZE];
    // Text that comes before the window opens or after it closes is dropped.
    if (!console.window)
        return;

    const size_t length = Sys_ConvertConsoleText(text, "\r\n", buffer).size();
    console.logChars += length;
    // With 32700 characters counted, a text of 100 makes 32800, so the old log is replaced and the
    // count restarts at 100.
    if (console.logChars > MAX_LOG_CHARS) {
        selectWholeLog();
        console.logChars = length;
    } else {
        // After a copy the whole log is selected, and would be replaced.
        SendMessageA(console.logView, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    }
    scrollLogToEnd();
    SendMessageA(console.logView, EM_SCROLLCARET, 0, 0);
    replaceLogSelection(buffer);
}

static void onButton(int id)
{
    switch (id) {
    case COPY_BUTTON:
        selectWholeLog();
        SendMessageA(console.logView, WM_COPY, 0, 0);
        break;
    case CLEAR_BUTTON:
        selectWholeLog();
        replaceLogSelection("");
        UpdateWindow(console.logView);
        break;
    case QUIT_BUTTON:
        // The button does not close the window itself; the quit message is posted only on a true
        // answer.
        if (Sys_ConsoleQuitPressed())
            PostQuitMessage(0);
        break;
    }
}

// The answer to WM_CTLCOLORSTATIC must be the brush for the control's background, as the colors
// set here cover only the text. The system does not free that brush, so one per control serves all
// repaints.
static LRESULT paintWith(WPARAM deviceContext, COLORREF text, COLORREF background, HBRUSH brush)
{
    SetTextColor(reinterpret_cast<HDC>(deviceContext), text);
    SetBkColor(reinterpret_cast<HDC>(deviceContext), background);
    return reinterpret_cast<LRESULT>(brush);
}

static LRESULT CALLBACK Sys_ConsoleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        console.logBrush = CreateSolidBrush(LOG_BACKGROUND);
        console.errorBrush = CreateSolidBrush(ERROR_BACKGROUND);
        // This message arrives inside CreateWindowA, before console.window is assigned, so the
        // timer needs the handle from the parameter.
        SetTimer(window, BLINK_TIMER, BLINK_MSEC, nullptr);
        break;
    case WM_ACTIVATE:
        // The input line is null once a fatal error or the closing of the console has removed it.
        if (LOWORD(wParam) != WA_INACTIVE && console.inputLine)
            SetFocus(console.inputLine);
        // The high word tells whether the window is minimized, not whether it is active.
        Sys_ConsoleActivationChanged(HIWORD(wParam) != 0);
        break;
    case WM_CLOSE:
        if (Sys_ConsoleCloseRequested())
            PostQuitMessage(0);
        // Passing the message on to DefWindowProcA would destroy the window at once.
        return 0;
    case WM_COMMAND:
        // Edit controls send their notifications through this message too, so the code in the high
        // word has to be checked before the id.
        if (HIWORD(wParam) == BN_CLICKED)
            onButton(LOWORD(wParam));
        break;
    case WM_TIMER:
        // The timer runs from the window's creation but has a visible effect only once the error
        // line exists. Redrawing that line asks for its colors again, so it is black for a second
        // and red for a second.
        console.blink = !console.blink;
        if (console.errorLine)
            InvalidateRect(console.errorLine, nullptr, FALSE);
        break;
    // A read-only edit control asks for its colors with this message and not with WM_CTLCOLOREDIT,
    // so the log view arrives here along with the error line.
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == console.logView)
            return paintWith(wParam, LOG_TEXT_COLOR, LOG_BACKGROUND, console.logBrush);
        if (reinterpret_cast<HWND>(lParam) == console.errorLine)
            return paintWith(wParam, ERROR_TEXT_COLORS[console.blink], ERROR_BACKGROUND, console.errorBrush);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static void submitInputLine()
{
    char line[MAX_STRING_CHARS] = "";
    GetWindowTextA(console.inputLine, line, sizeof(line));
    Sys_AddTypedLine(line);
    SetWindowTextA(console.inputLine, "");

    // Two more for the bracket and the newline; sizeof(line) already counts the terminator.
    char echo[sizeof(line) + 2];
    VK_snprintf(echo, "]%s\n", line);
    Sys_AppendConsoleText(echo);
}

static LRESULT CALLBACK Sys_ConsoleInputLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto gainer = reinterpret_cast<HWND>(wParam);
    // A click on the window's background or on the error line must not take the focus from the
    // input line. The log view and the buttons may take it, or nothing could be selected in the
    // log.
    if (message == WM_KILLFOCUS && console.inputLine && gainer &&
        (gainer == console.window || gainer == console.errorLine)) {
        SetFocus(window);
        return 0;
    }
    // Kept from the control's own procedure, because a single-line edit control beeps on Enter.
    if (message == WM_CHAR && wParam == '\r') {
        submitInputLine();
        return 0;
    }
    return CallWindowProcA(console.editProc, window, message, wParam, lParam);
}

static HWND addControl(controlId_t id, const char* windowClass, const char* text, DWORD style, place_t place)
{
    // For a child window the menu parameter carries its id.
    return CreateWindowA(windowClass, text, WS_CHILD | WS_VISIBLE | style, place.x, place.y, place.width, place.height,
                         console.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Sys_Instance(), nullptr);
}

// A control only borrows its font, so console.font has to last as long as the controls do.
static HWND withConsoleFont(HWND control)
{
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(console.font), TRUE);
    return control;
}

static HFONT makeFont()
{
    const HDC screen = GetDC(nullptr);
    // A negative height sets the size of the characters without their leading. At 96 dots per
    // inch, 8 points give 8 * 96 / 72, rounded to 11 pixels.
    const int height = -MulDiv(FONT_POINTS, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | FIXED_PITCH, "Courier New");
}

static void addControls()
{
    console.font = makeFont();
    console.inputLine =
        withConsoleFont(addControl(INPUT_LINE, "edit", nullptr, WS_BORDER | ES_AUTOHSCROLL, {6, 400, 528, 20}));
    addControl(COPY_BUTTON, "button", "copy", BS_DEFPUSHBUTTON, {5, 425, 72, 24});
    addControl(CLEAR_BUTTON, "button", "clear", BS_PUSHBUTTON, {82, 425, 72, 24});
    addControl(QUIT_BUTTON, "button", "quit", BS_PUSHBUTTON, {462, 425, 72, 24});

    // Read-only stops only the user's typing; the program's messages still change the text.
    constexpr DWORD LOG_STYLE = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
    console.logView = withConsoleFont(addControl(LOG_VIEW, "edit", nullptr, LOG_STYLE, {6, 40, 526, 354}));
    SendMessageA(console.logView, EM_SETLIMITTEXT, MAX_LOG_CHARS, 0); // the default is lower

    // Puts Sys_ConsoleInputLineProc in front of the control's own procedure, which is kept because
    // it still does the editing.
    console.editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(console.inputLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Sys_ConsoleInputLineProc)));
}

void Sys_OpenConsoleWindow()
{
    const WNDCLASSA windowClass{
        .lpfnWndProc = Sys_ConsoleWindowProc,
        .hInstance = Sys_Instance(),
        .hIcon = LoadIconA(Sys_Instance(), MAKEINTRESOURCEA(ICON_RESOURCE)),
        .hCursor = LoadCursorA(nullptr, IDC_ARROW),
        .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1),
        .lpszClassName = WINDOW_CLASS,
    };
    if (!RegisterClassA(&windowClass))
        return;

    // The caption and borders come on top of the client area, so the outer size is worked out from
    // the client size.
    RECT frame{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    AdjustWindowRect(&frame, WINDOW_STYLE, FALSE);
    // Only the horizontal position uses CENTERED_WIDTH: a screen 1920 wide puts the left edge at
    // (1920 - 600) / 2 = 660.
    console.window =
        CreateWindowA(WINDOW_CLASS, ENGINE_VERSION, WINDOW_STYLE, (GetSystemMetrics(SM_CXSCREEN) - CENTERED_WIDTH) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - CLIENT_HEIGHT) / 2, frame.right - frame.left + 1,
                      frame.bottom - frame.top + 1, nullptr, nullptr, Sys_Instance(), nullptr);
    if (!console.window)
        return;

    // The controls take console.window as their parent, so it must be set by now.
    addControls();
    ShowWindow(console.window, SW_SHOWDEFAULT);
    UpdateWindow(console.window);
    SetForegroundWindow(console.window);
    SetFocus(console.inputLine);
}

void Sys_CloseConsoleWindow()
{
    if (!console.window)
        return;
    ShowWindow(console.window, SW_HIDE);
    CloseWindow(console.window);
    // Cleared before the window goes, so that messages sent during its destruction do not give the
    // focus to a dying control.
    console.inputLine = nullptr;
    DestroyWindow(console.window);
    console.window = nullptr;
}

bool Sys_ConsoleExists()
{
    return console.window != nullptr;
}

void Sys_WriteConsole(const char* text)
{
    Sys_AppendConsoleText(text);
}

void Sys_SetConsoleVisibility(int level)
{
    // A level that is neither hidden nor shown minimizes the window.
    ShowWindow(console.window, level == CONSOLE_HIDDEN  ? SW_HIDE
                               : level == CONSOLE_SHOWN ? SW_SHOWNORMAL
                                                        : SW_MINIMIZE);
    if (level == CONSOLE_SHOWN)
        scrollLogToEnd();
}

static void Sys_ShowErrorText(const char* text)
{
    // Only the first fatal error gets the line; the text of a later one appears in the log alone.
    if (!console.window || console.errorLine)
        return;
    const fixedText_t<ERROR_TEXT_SIZE> shown(text);
    console.errorLine = withConsoleFont(addControl(ERROR_LINE, "static", shown.c_str(), SS_SUNKEN, {6, 5, 526, 30}));
    // The handle is cleared before DestroyWindow runs, so the focus handling no longer sees the
    // control while it is destroyed.
    DestroyWindow(std::exchange(console.inputLine, nullptr));
}

void Sys_ShowFatalError(const char* text)
{
    Sys_AppendConsoleText(text);
    Sys_AppendConsoleText("\n");
    Sys_ShowErrorText(text);
    Sys_ShowConsole(CONSOLE_SHOWN, true);
}
