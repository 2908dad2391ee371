// Our small dialog base: a modal dialog from one of the program's dialog
// templates, with the handlers the setup dialogs override. The window
// manager's side (creating the dialog, the controls, the message loop) is the
// platform's DialogBoxParamA; this class is the dialog procedure.
#pragma once

#include "platform/platform.h"

namespace kx {

class CDialog {
 public:
  CDialog(Platform& platform, int templateId, HWnd parent = nullptr);
  virtual ~CDialog() = default;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Shows the dialog and returns when it has ended: IDOK, IDCANCEL (or what
  // else EndDialog was given), or -1 when the dialog could not be created.
  INT_PTR DoModal();

  // Valid from OnInitDialog until the dialog has ended.
  HWnd m_hWnd = nullptr;

 protected:
  // Returns TRUE (the default control gets the focus).
  virtual BOOL OnInitDialog();
  // Default: EndDialog(IDOK).
  virtual void OnOK();
  // Default: EndDialog(IDCANCEL). The close box comes here too.
  virtual void OnCancel();
  // BN_CLICKED of a control other than OK and Cancel; true when handled.
  virtual bool OnClicked(int controlId);
  // A system-menu command; the default handling is the window manager's.
  virtual void OnSysCommand(UINT id);
  // The icon to show when minimised or dragged; null by default.
  virtual HIcon DialogIcon();

  void EndDialog(int result);
  bool IsChecked(int id) const;
  void SetCheck(int id, bool checked);
  void EnableControl(int id, bool enable);
  void ShowControl(int id, bool show);
  void SetControlText(int id, const char* text);
  // Invalidates, erases and repaints the control at once.
  void RedrawControl(int id);
  // Hides the whole dialog (it stays modal until it ends).
  void HideDialog();
  // Sends the dialog WM_CLOSE, which ends it as Cancel does.
  void CloseDialog();

  Platform& platform() const { return platform_; }
  int templateId() const { return templateId_; }

 private:
  // The dialog procedure the window manager calls; forwards to the handlers.
  class Procedure : public DialogHost {
   public:
    explicit Procedure(CDialog& dialog) : dialog_(dialog) {}
    BOOL OnInitDialog(HWnd dialog) override;
    void OnCommand(int controlId) override;
    BOOL OnSysCommand(UINT command) override;
    void OnClose() override { dialog_.OnCancel(); }
    HIcon DragIcon() override { return dialog_.DialogIcon(); }

   private:
    CDialog& dialog_;
  };

  Procedure procedure_{*this};
  Platform& platform_;
  int templateId_;
  HWnd parent_;
  bool sysCommandDefault_ = false;
};

}  // namespace kx
