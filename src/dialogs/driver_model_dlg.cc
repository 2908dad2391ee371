#include "dialogs/driver_model_dlg.h"

#include "res/resource_ids.h"

namespace kx {

CDriverModelDlg::CDriverModelDlg(Platform& platform, HWnd parent)
    : CDialog(platform, res::kArchitectureDialog, parent) {}

BOOL CDriverModelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetCheck(res::kVxdRadio, m_bUseVxd != 0);
  SetCheck(res::kWdmRadio, m_bUseVxd == 0);
  return kTrue;
}

bool CDriverModelDlg::OnClicked(int controlId) {
  if (controlId == res::kVxdRadio) {
    m_bUseVxd = 1;
  } else if (controlId == res::kWdmRadio) {
    m_bUseVxd = 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace kx
