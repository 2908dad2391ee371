#include "dialogs/dialog.h"

namespace kx {

CDialog::CDialog(Platform& platform, int templateId, HWnd parent)
    : platform_(platform), templateId_(templateId), parent_(parent) {}

INT_PTR CDialog::DoModal() {
  const INT_PTR result = platform_.DialogBoxParamA(templateId_, parent_, &procedure_);
  m_hWnd = nullptr;
  return result;
}

BOOL CDialog::OnInitDialog() { return kTrue; }
void CDialog::OnOK() { EndDialog(kIdOk); }
void CDialog::OnCancel() { EndDialog(kIdCancel); }
bool CDialog::OnClicked(int /*controlId*/) { return false; }
void CDialog::OnSysCommand(UINT /*id*/) { sysCommandDefault_ = true; }
HIcon CDialog::DialogIcon() { return nullptr; }

BOOL CDialog::Procedure::OnInitDialog(HWnd dialog) {
  dialog_.m_hWnd = dialog;
  return dialog_.OnInitDialog();
}

void CDialog::Procedure::OnCommand(int controlId) {
  if (controlId == kIdOk) {
    dialog_.OnOK();
  } else if (controlId == kIdCancel) {
    dialog_.OnCancel();
  } else {
    dialog_.OnClicked(controlId);
  }
}

// The base OnSysCommand marks the command for the default handling.
BOOL CDialog::Procedure::OnSysCommand(UINT command) {
  dialog_.sysCommandDefault_ = false;
  dialog_.OnSysCommand(command);
  return dialog_.sysCommandDefault_ ? kFalse : kTrue;
}

void CDialog::EndDialog(int result) { platform_.EndDialog(m_hWnd, result); }

bool CDialog::IsChecked(int id) const {
  return platform_.IsDlgButtonChecked(m_hWnd, id) == kBstChecked;
}

void CDialog::SetCheck(int id, bool checked) {
  platform_.CheckDlgButton(m_hWnd, id, checked ? kBstChecked : kBstUnchecked);
}

void CDialog::EnableControl(int id, bool enable) {
  platform_.EnableWindow(platform_.GetDlgItem(m_hWnd, id), enable ? kTrue : kFalse);
}

void CDialog::ShowControl(int id, bool show) {
  platform_.ShowWindow(platform_.GetDlgItem(m_hWnd, id), show ? kSwShow : kSwHide);
}

void CDialog::SetControlText(int id, const char* text) {
  platform_.SetDlgItemTextA(m_hWnd, id, text);
}

void CDialog::RedrawControl(int id) {
  platform_.RedrawWindow(platform_.GetDlgItem(m_hWnd, id),
                         kRdwInvalidate | kRdwErase | kRdwUpdateNow);
}

void CDialog::HideDialog() { platform_.ShowWindow(m_hWnd, kSwHide); }

void CDialog::CloseDialog() { platform_.SendMessageA(m_hWnd, kWmClose, 0, 0); }

}  // namespace kx
