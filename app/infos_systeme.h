#pragma once
// The system-information dialog: the operating system, the processor and
// its load, the memory and the graphics adapters of this computer, for
// support. The measurements run on a thread of their own (the load alone
// takes ten seconds) while the dialog shows "Loading ..."; the text can be
// exported to a file.

#include "platform/ui/dialog.h"
#include "resource_ids.h"

#include <functional>
#include <memory>
#include <thread>

// Where each part of the description comes from.
struct SourcesSysteme {
    std::function<CString()> systeme;
    std::function<CString()> processeur;
    std::function<CString()> charge_processeur; // mean load in percent, "%.2f"
    std::function<CString()> memoire;
    std::function<CString()> cartes_graphiques;
};
// The computer's own: /etc/os-release, uname, /proc and /sys.
SourcesSysteme sources_linux();

// The text from its parts, as the dialog shows and exports it (CR LF lines).
CString texte_systeme(const CString& systeme, const CString& processeur, const CString& charge,
                      const CString& memoire, const CString& graphique);

// Processor load in percent between two readings of /proc/stat's first line.
class CCpuUsage {
public:
    virtual ~CCpuUsage() = default;
    // 0 on the first call, then the load since the previous call; -1 when
    // the counters cannot be read.
    float lit_charge();
    // The reading of a "cpu ..." line: busy and total jiffies.
    static bool lit_ligne(const std::string& ligne, unsigned long long& occupe, unsigned long long& total);

private:
    bool m_premier = true;
    unsigned long long m_occupe = 0;
    unsigned long long m_total = 0;
};

class CCaract_systDlg final : public CDialog {
public:
    enum { IDD = IDD_INFOS_SYSTEME };
    explicit CCaract_systDlg(CString code_langue, SourcesSysteme sources = sources_linux(), CWnd* parent = nullptr);
    ~CCaract_systDlg() override;
    bool OnInitDialog() override;
    void OnExporter();
    // The description once built; empty until then.
    const CString& texte() const { return m_texte; }

private:
    struct Etat;
    CString m_code_langue;
    SourcesSysteme m_sources;
    CString m_texte;
    bool m_pret = false;
    std::shared_ptr<Etat> m_etat;
    std::thread m_mesures;
};
