#include "model/echantillons/session_non_lue.h"
#include "platform/core/audit_unit_hold.h"

#include "model/echantillons/empreinte_session.h"
#include "model/fichiers/dossier_utilisateur.h"
#include "platform/core/file_lock.h"
#include "platform/core/message_box.h"
#include "platform/core/regular_file.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace {

// What hashes in a blink is hashed on the caller's thread: a session of
// pictures kept is far below this.
constexpr std::uintmax_t OCTETS_HACHES_SUR_PLACE = std::uintmax_t{64} << 20;
// A check shorter than this is not shown.
constexpr std::int64_t DUREE_SANS_AVANCEMENT_MS = 1000;

// The files told as changed in this run, by their resolved path.
std::string cle(const CString& chemin)
{
    std::error_code erreur;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(chemin.ToUtf8()), erreur);
    return erreur ? chemin.ToUtf8() : p.string();
}

std::mutex& verrou_changees()
{
    static std::mutex m;
    return m;
}

std::set<std::string>& changees()
{
    static std::set<std::string> s;
    return s;
}

// The files read with bytes after their counted records.
std::set<std::string>& avec_octets_en_trop()
{
    static std::set<std::string> s;
    return s;
}

bool changee(const CString& chemin)
{
    std::lock_guard<std::mutex> l(verrou_changees());
    return changees().count(cle(chemin)) != 0;
}

} // namespace

bool refuse_enregistrement_session_non_lue(const CString& chemin)
{
    if (chemin.IsEmpty() || !unread_file_protected(chemin.ToUtf8()))
        return false;
    // Asked inside a save: told once the trail is released.
    const int texte = changee(chemin) ? IDS_SESSION_CHANGEE_PROTEGEE : IDS_SESSION_NON_LUE_PROTEGEE;
    after_audit_unit([texte, chemin] { message_box(texte, MB_OK | MB_ICONEXCLAMATION, {chemin}); });
    return true;
}

void note_octets_apres_session(const CString& chemin, bool en_trop)
{
    if (chemin.IsEmpty())
        return;
    std::lock_guard<std::mutex> l(verrou_changees());
    if (en_trop)
        avec_octets_en_trop().insert(cle(chemin));
    else
        avec_octets_en_trop().erase(cle(chemin));
}

IssueVerification signale_session_changee(const CString& chemin, const SuiviVerification* suivi)
{
    bool en_trop = false;
    {
        std::lock_guard<std::mutex> l(verrou_changees());
        en_trop = avec_octets_en_trop().count(cle(chemin)) != 0;
    }
    EtatEmpreinte etat = EtatEmpreinte::absente;
    std::error_code erreur;
    const std::uintmax_t longueur = std::filesystem::file_size(std::filesystem::path(chemin.ToUtf8()), erreur);
    if (suivi && !erreur && longueur > OCTETS_HACHES_SUR_PLACE) {
        // Off the caller's thread: a long file never holds the window.
        AvancementVerification avancement;
        std::future<EtatEmpreinte> verification = std::async(
            std::launch::async, [chemin, &avancement] { return verifie_empreinte_session(chemin, &avancement); });
        const std::int64_t debut = clock_service().ticks_ms();
        while (!end_requested() && verification.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            if (clock_service().ticks_ms() - debut >= DUREE_SANS_AVANCEMENT_MS && suivi->montre) {
                const std::uint64_t total = avancement.total;
                if (suivi->montre(total > 0 ? static_cast<double>(avancement.fait) / static_cast<double>(total) : 0.0)) {
                    avancement.annulee = true;
                    break;
                }
            }
            if (suivi->attend)
                suivi->attend();
        }
        etat = verification.get();  // an end asked, or the cancel, stops the hashing at once
        if (avancement.annulee && !end_requested())
            return IssueVerification::annulee;
    } else {
        etat = verifie_empreinte_session(chemin);
    }
    if (!en_trop && etat != EtatEmpreinte::changee && etat != EtatEmpreinte::etrangere) {
        std::lock_guard<std::mutex> l(verrou_changees());
        changees().erase(cle(chemin));
        return IssueVerification::inchangee;
    }
    {
        std::lock_guard<std::mutex> l(verrou_changees());
        changees().insert(cle(chemin));
    }
    protect_unread_file(chemin);
    const CString autre = etat == EtatEmpreinte::etrangere ? detenteur_autre(chemin_empreinte(chemin)) : CString();
    if (!en_trop && !autre.IsEmpty())
        // Another member's file or link there: the user cannot remove it
        // from a shared folder, and is told the way out.
        message_box(IDS_EMPREINTE_TENUE, MB_OK | MB_ICONEXCLAMATION, {chemin, chemin_empreinte(chemin), autre});
    else if (!en_trop && etat == EtatEmpreinte::etrangere)
        message_box(IDS_EMPREINTE_ETRANGERE, MB_OK | MB_ICONEXCLAMATION, {chemin, chemin_empreinte(chemin)});
    else
        message_box(IDS_SESSION_CHANGEE, MB_OK | MB_ICONEXCLAMATION, {chemin});
    return IssueVerification::dite;
}

void note_session_ecrite(const CString& chemin)
{
    if (!chemin.IsEmpty())
        note_empreinte_session(chemin);
}

void note_session_ajoutee(const CString& chemin, std::uint64_t debut, std::uint64_t position_compte)
{
    if (!chemin.IsEmpty())
        note_empreinte_session_ajout(chemin, debut, position_compte);
}
