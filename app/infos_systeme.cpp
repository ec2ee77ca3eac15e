/*
 * Builds a text describing the computer and shows it in a dialog that can also save it. Small
 * helpers read system files whole and pick values out by key; the five functions handed out by
 * sources_linux() turn those values into text, and texte_systeme() joins the parts under their
 * headings. OnInitDialog() runs the sources on a separate thread, which posts the finished text
 * back to the window's thread. Thread and dialog meet in a shared Etat, filled on opening and
 * cleared under its mutex at destruction, so a late result finds no window.
 */
#include "app/infos_systeme.h"

#include "platform/core/chosen_kind.h"
#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/textfile.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QCoreApplication>
#include <QDialog>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <sys/utsname.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so callers test for emptiness and need no
// error path of their own.
std::string lit(const fs::path& chemin)
{
    std::ifstream f(chemin);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Strips blanks, line ends and double quotes from both ends, since os-release values may be
// quoted. A string made of nothing else becomes empty.
std::string rogne(std::string s)
{
    const auto debut = s.find_first_not_of(" \t\r\n\"");
    const auto fin = s.find_last_not_of(" \t\r\n\"");
    return debut == std::string::npos ? std::string() : s.substr(debut, fin - debut + 1);
}

// The value after "cle" and its separator ('=' or ':') in a file of lines.
std::string valeur(const std::string& texte, const std::string& cle)
{
    std::istringstream lignes(texte);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.compare(0, cle.size(), cle) != 0)
            continue;
        const auto sep = ligne.find_first_of("=:", cle.size());
        // What stands between key and separator must be blank, so "model" does not match the line
        // "model name : X". The value starts after the first separator, which keeps later ones:
        // "PCI_ID=1234:5678" gives "1234:5678".
        if (sep != std::string::npos && rogne(ligne.substr(cle.size(), sep - cle.size())).empty())
            return rogne(ligne.substr(sep + 1));
    }
    return {};
}

CString texte_systeme_linux()
{
    std::string nom = valeur(lit("/etc/os-release"), "PRETTY_NAME");
    struct utsname u {};
    const bool noyau = ::uname(&u) == 0;
    if (nom.empty() && !noyau)
        return load_string(IDS_INCONNU);
    if (noyau)
        nom += (nom.empty() ? "" : ", ") + std::string("Linux ") + u.release;
    // The width comes from this program's own pointers: 8 bytes give 64.
    const int bits = static_cast<int>(sizeof(void*) * 8);
    return CString::FromUtf8(nom) + u"\r\n" + format_message(load_string(IDS_BITS), {bits});
}

CString texte_processeur_linux()
{
    const std::string infos = lit("/proc/cpuinfo");
    std::string marque = valeur(infos, "model name");
    // Other processors name their speed in the brand; AMD's does not.
    if (marque.find("AMD") != std::string::npos) {
        // The file holds kHz: 3400000 becomes "3400 MHz". Where it is missing, the brand stays
        // without a speed.
        const std::string khz = rogne(lit("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
        if (!khz.empty())
            marque += " " + std::to_string(std::stol(khz) / 1000) + " MHz";
    }
    return CString::FromUtf8(marque);
}

CString texte_charge_linux()
{
    CCpuUsage usage;
    // The first reading just sets the starting counters and returns 0, so it is left out of the
    // mean. The ten that follow cover one second each, which makes this function block for about
    // ten seconds.
    usage.lit_charge();
    float somme = 0;
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        somme += usage.lit_charge();
    }
    return show_number(u"%.2f", static_cast<double>(somme / 10));
}

CString texte_memoire_linux()
{
    const std::string infos = lit("/proc/meminfo");
    // Values look like "16384000 kB"; stoll stops at the blank, and a missing key counts as 0.
    const auto kio = [&](const char* cle) {
        const std::string v = valeur(infos, cle);
        return v.empty() ? 0LL : std::stoll(v);
    };
    const long long total = kio("MemTotal");
    const long long libre = kio("MemAvailable");
    // With 16000000 kB in total and 12000000 available this gives 25. The test on the total avoids
    // a division by zero when meminfo could not be read.
    const long long charge = total > 0 ? (total - libre) * 100 / total : 0;
    // The shift by 10 turns kB into MB. The text ends on the bare percentage because
    // texte_systeme() adds the "%" sign.
    return load_string(IDS_RAM_INSTALLEE) + CString::Formatted(u"%ldMB", total >> 10) + load_string(IDS_RAM_DISPONIBLE) +
           CString::Formatted(u"%ldMB", libre >> 10) + load_string(IDS_RAM_UTILISEE) +
           CString::Formatted(u"%ld", charge);
}

CString texte_graphique_linux()
{
    CString texte;
    std::error_code ec;
    std::vector<std::string> cartes;
    // With the error code, a missing folder yields an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator("/sys/class/drm", ec)) {
        const std::string nom = e.path().filename().string();
        // Keeps the adapters, such as "card0", and drops their connectors, such as "card0-DP-1",
        // which would list the same adapter again.
        if (nom.rfind("card", 0) == 0 && nom.find('-') == std::string::npos)
            cartes.push_back(nom);
    }
    // Directory order is unspecified; sorting keeps the text the same from one run to the next.
    std::sort(cartes.begin(), cartes.end());
    for (const std::string& carte : cartes) {
        const std::string uevent = lit(fs::path("/sys/class/drm") / carte / "device" / "uevent");
        std::string description = valeur(uevent, "DRIVER");
        const std::string pci = valeur(uevent, "PCI_ID");
        if (!pci.empty())
            description += (description.empty() ? "" : " ") + ("(" + pci + ")");
        if (!description.empty())
            texte += CString::FromUtf8(description) + u"\r\n";
    }
    return texte;
}

} // namespace

SourcesSysteme sources_linux()
{
    return {texte_systeme_linux, texte_processeur_linux, texte_charge_linux, texte_memoire_linux,
            texte_graphique_linux};
}

CString texte_systeme(const CString& systeme, const CString& processeur, const CString& charge,
                      const CString& memoire, const CString& graphique)
{
    CString texte = load_string(IDS_SYSTEME) + systeme + u"\n\n" + load_string(IDS_PROCESSEUR) + processeur + u"\n" +
                    load_string(IDS_CHARGE) + charge + u"%\n\n" + load_string(IDS_MEMOIRE) + memoire + u"%\n\n" +
                    load_string(IDS_GRAPHIQUE) + graphique;
    // Every line ends with CR LF, in the dialog's text as in its export.
    texte.Replace(CString(u"\r\n"), CString(u"\n"));
    // Line ends are first reduced to LF: replacing LF directly would turn the CR LF already
    // present in the system part into CR CR LF.
    texte.Replace(CString(u"\n"), CString(u"\r\n"));
    return texte;
}

// Accepts the aggregate line alone: "cpu0" and its like are refused. For "cpu 100 0 50 800 50" the
// total is 1000 and the busy time 1000 - 800 - 50 = 150. On refusal the two outputs are left
// untouched.
bool CCpuUsage::lit_ligne(const std::string& ligne, unsigned long long& occupe, unsigned long long& total)
{
    std::istringstream champs(ligne);
    std::string nom;
    champs >> nom;
    if (nom != "cpu")
        return false;
    // Reading stops at eight fields because the guest times that follow are already counted in the
    // user and nice times. At least four are required, since the idle time is the fourth.
    unsigned long long v[8] = {};
    int n = 0;
    while (n < 8 && champs >> v[n])
        ++n;
    if (n < 4)
        return false;
    total = 0;
    for (int i = 0; i < n; ++i)
        total += v[i];
    // idle and iowait are the idle time.
    occupe = total - v[3] - (n > 4 ? v[4] : 0);
    return true;
}

float CCpuUsage::lit_charge()
{
    std::ifstream f("/proc/stat");
    std::string ligne;
    unsigned long long occupe = 0, total = 0;
    if (!std::getline(f, ligne) || !lit_ligne(ligne, occupe, total))
        return -1;
    if (m_premier) {
        m_premier = false;
        m_occupe = occupe;
        m_total = total;
        return 0;
    }
    // The counters grow from boot, so the load comes from differences: from 150 busy of 1000 to
    // 200 of 1200 is 50 of 200, or 25 percent.
    const unsigned long long d_total = total - m_total;
    const unsigned long long d_occupe = occupe - m_occupe;
    m_occupe = occupe;
    m_total = total;
    // Two readings within the same clock tick show no progress and would divide by zero.
    if (d_total == 0)
        return 0;
    return static_cast<float>(static_cast<double>(d_occupe) * 100.0 / static_cast<double>(d_total));
}

// What the measuring thread shares with the dialog: whether it still exists.
struct CCaract_systDlg::Etat {
    // Guards both pointers, which are set and cleared together.
    std::mutex mutex;
    QDialog* fenetre = nullptr;
    CCaract_systDlg* dialogue = nullptr;
};

CCaract_systDlg::CCaract_systDlg(CString code_langue, SourcesSysteme sources, CWnd* parent)
    : CDialog(IDD, parent), m_code_langue(std::move(code_langue)), m_sources(std::move(sources)),
      m_etat(std::make_shared<Etat>())
{
    on_command(IDC_EXPORTER, [this] { OnExporter(); });
}

CCaract_systDlg::~CCaract_systDlg()
{
    {
        // Waits for a post in progress, so the thread cannot use the window pointer once it has
        // been cleared here.
        std::lock_guard verrou(m_etat->mutex);
        m_etat->fenetre = nullptr;
        m_etat->dialogue = nullptr;
    }
    // The measurement may go on after the dialog closed: it then shows nothing.
    if (m_mesures.joinable())
        m_mesures.detach();
}

bool CCaract_systDlg::OnInitDialog()
{
    SetDlgItemText(IDC_TEXTE, load_string(IDS_CHARGEMENT));
    {
        std::lock_guard verrou(m_etat->mutex);
        m_etat->fenetre = dialog();
        m_etat->dialogue = this;
    }
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_mesures.joinable())
        m_mesures.detach();
    // The thread captures copies of the shared state and the sources, not the dialog, so it can
    // outlive it. An empty source gives an empty part.
    m_mesures = std::thread([etat = m_etat, sources = m_sources] {
        const auto partie = [](const std::function<CString()>& source) { return source ? source() : CString(); };
        const CString texte =
            texte_systeme(partie(sources.systeme), partie(sources.processeur), partie(sources.charge_processeur),
                          partie(sources.memoire), partie(sources.cartes_graphiques));
        // Taken after the slow measurements, so that the dialog's destructor does not wait for
        // them, and held through the post, so that the window cannot be withdrawn between the test
        // and the call.
        std::lock_guard verrou(etat->mutex);
        if (!etat->fenetre)
            return;
        QMetaObject::invokeMethod(
            etat->fenetre,
            [etat, texte] {
                // Runs later in the window's thread, so the dialog is checked again: it may have
                // gone since the post.
                CCaract_systDlg* d = etat->dialogue;
                if (!d)
                    return;
                d->m_texte = texte;
                d->m_pret = true;
                CString affiche = texte;
                // The control receives LF alone, while m_texte keeps CR LF for the export.
                affiche.Replace(CString(u"\r\n"), CString(u"\n"));
                d->SetDlgItemText(IDC_TEXTE, affiche);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CCaract_systDlg::OnExporter()
{
    FileChoice choix;
    choix.open = false;
    choix.default_extension = u"txt";
    choix.filter = load_string(IDS_FILTRE_TEXTE);
    std::vector<CString> chemins;
    if (!choose_file_to_save(choix, chemins))
        return;
    CString code = m_code_langue;
    code.MakeUpper();
    // The code was put in capitals, so "fra" and "FRA" both give ANSI; a code such as "DEU" gives
    // UTF-16.
    const int codage = code == u"FRA" || code == u"ENU" || code.IsEmpty() ? CTextFileBase::ANSI : CTextFileBase::UTF16_LE;
    // Until the measurements are in, the loading text is what gets written.
    CString texte = m_pret ? m_texte : load_string(IDS_CHARGEMENT);
    CTextFileWrite fichier(chemins.front(), codage);
    fichier.WriteString(texte);
    fichier.Close();
}
