// The real backend's modal dialogs: DialogBoxParamA over the program's dialog
// resources, with one dialog procedure that hands the messages our dialogs
// handle to their DialogHost. Check boxes and radio buttons are the
// system's own controls and behave as their template styles make them.
// clang-format off
#include <windows.h>
// clang-format on

#include "win32/win32_platform.h"

namespace kx::win32 {
namespace {

::HWND Sys(HWnd window) { return reinterpret_cast<::HWND>(window); }
// Converts a system window handle back to the program's opaque HWnd, the inverse of Sys; the
// handle value itself is passed through unchanged.
HWnd Ours(::HWND window) { return reinterpret_cast<HWnd>(window); }

DialogHost* HostOf(::HWND dialog) {
  // Reads the host pointer stored at WM_INITDIALOG; it is null for any message the dialog receives
  // before that one.
  return reinterpret_cast<DialogHost*>(::GetWindowLongPtrA(dialog, DWLP_USER));
}

// A minimised dialog shows its icon centred in its client area.
void PaintMinimisedIcon(::HWND dialog, ::HICON icon) {
  PAINTSTRUCT paint;
  ::HDC dc = ::BeginPaint(dialog, &paint);
  ::SendMessageA(dialog, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  ::GetClientRect(dialog, &client);
  // Centres the icon, rounding up: a 100-pixel-wide client area and a 32-pixel icon give (100 - 32
  // + 1) / 2 = 34.
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(dc, x, y, icon);
  ::EndPaint(dialog, &paint);
}

INT_PTR CALLBACK DialogProcedure(::HWND dialog, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  // The lParam here is the host pointer given to DialogBoxParamA. It is stored before OnInitDialog
  // runs so that every later message can find it, and the host's return value is passed straight
  // back to the system.
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return reinterpret_cast<DialogHost*>(lParam)->OnInitDialog(Ours(dialog));
  }
  DialogHost* host = HostOf(dialog);
  // Messages that arrive before WM_INITDIALOG have no host yet, so they get the default dialog
  // handling.
  if (host == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // Only button clicks reach the host; other control notifications get default handling.
      if (HIWORD(wParam) == BN_CLICKED) {
        host->OnCommand(LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      // Returning FALSE lets the system carry out the command itself.
      return host->OnSysCommand(static_cast<UINT>(wParam)) ? TRUE : FALSE;
    case WM_CLOSE:
      host->OnClose();
      // Reporting WM_CLOSE as handled keeps the default close handling from running, so ending the
      // dialog is left to the host.
      return TRUE;
    case WM_PAINT:
      if (::IsIconic(dialog) && host->DragIcon() != nullptr) {
        PaintMinimisedIcon(dialog, reinterpret_cast<::HICON>(host->DragIcon()));
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      if (host->DragIcon() == nullptr) return FALSE;
      ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(host->DragIcon()));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR Win32Platform::DialogBoxParamA(int templateId, HWnd parent, DialogHost* host) {
  // A null module handle selects the executable's own resources. The call returns the value later
  // passed to EndDialog.
  return ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), Sys(parent),
                           DialogProcedure, reinterpret_cast<LPARAM>(host));
}

BOOL Win32Platform::EndDialog(HWnd dialog, INT_PTR result) {
  return ::EndDialog(Sys(dialog), result);
}

HWnd Win32Platform::GetDlgItem(HWnd dialog, int controlId) {
  return Ours(::GetDlgItem(Sys(dialog), controlId));
}

UINT Win32Platform::IsDlgButtonChecked(HWnd dialog, int controlId) {
  return ::IsDlgButtonChecked(Sys(dialog), controlId);
}

BOOL Win32Platform::CheckDlgButton(HWnd dialog, int controlId, UINT check) {
  return ::CheckDlgButton(Sys(dialog), controlId, check);
}

BOOL Win32Platform::SetDlgItemTextA(HWnd dialog, int controlId, const char* text) {
  return ::SetDlgItemTextA(Sys(dialog), controlId, text);
}

HMenu Win32Platform::GetSystemMenu(HWnd window, BOOL revert) {
  return reinterpret_cast<HMenu>(::GetSystemMenu(Sys(window), revert));
}

BOOL Win32Platform::AppendMenuA(HMenu menu, UINT flags, std::uintptr_t id, const char* text) {
  return ::AppendMenuA(reinterpret_cast<::HMENU>(menu), flags, id, text);
}

int Win32Platform::LoadStringA(UINT id, char* buffer, int size) {
  // Loads from the executable's string table and returns the count of characters copied, or 0 if
  // the string is not found.
  return ::LoadStringA(::GetModuleHandleA(nullptr), id, buffer, size);
}

HIcon Win32Platform::LoadIconA(int resourceId) {
  return reinterpret_cast<HIcon>(
      ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId)));
}

}  // namespace kx::win32
