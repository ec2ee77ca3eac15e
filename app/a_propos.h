#pragma once
// The About box: the model, the program's product version, the instrument's
// firmware version and the model's picture.

#include "platform/ui/dialog.h"
#include "resource_ids.h"

class CAboutDlg final : public CDialog {
public:
    enum { IDD = IDD_A_PROPOS };
    CAboutDlg(CString modele, CString version_firmware, CWnd* parent = nullptr);
    bool OnInitDialog() override;

private:
    CString m_modele;
    CString m_version_firmware;
};

// The picture of a model in the About box.
int bitmap_modele(const CString& modele);
