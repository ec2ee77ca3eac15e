#include "model/modification_tracee.h"

#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "resource_ids.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

IssueModification applique_modification(AuditSink& audit, ModificationTracee& modification)
{
    // The trail is held from here to the end: nothing can come between the
    // check and the lines.
    const std::unique_ptr<AuditUnit> trace = audit.open_unit();
    if (!trace)
        return IssueModification::sans_trace;
    if (!modification.applique())
        return IssueModification::refusee;
    const std::vector<AuditLine> lignes = modification.lignes();
    if (!lignes.empty() && !trace->write(lignes)) {
        modification.annule();
        return IssueModification::sans_trace;
    }
    return modification.valide() ? IssueModification::faite : IssueModification::non_validee;
}

namespace {

// A name beside `cible` for its former file: hidden, never one of the
// temporaries a writer cleans up, and free.
std::string nom_de_cote(const std::string& cible)
{
    static std::atomic<unsigned> compteur{0};
    const std::filesystem::path p(cible);
    for (;;) {
        const std::string nom = (p.parent_path() / ("." + p.filename().string() + ".before-save." +
                                                    std::to_string(::getpid()) + "-" + std::to_string(compteur++)))
                                    .string();
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(nom, ec)))
            return nom;
    }
}

} // namespace

ModificationFichierSession::ModificationFichierSession(CString chemin, std::function<bool()> ecrit,
                                                       std::vector<AuditLine> lignes)
    : m_chemin(std::move(chemin)), m_ecrit(std::move(ecrit)), m_lignes(std::move(lignes))
{
}

ModificationFichierSession::~ModificationFichierSession()
{
    if (!m_de_cote.empty() && !m_de_cote_garde)
        (void)::unlink(m_de_cote.c_str());
}

bool ModificationFichierSession::applique()
{
    const std::string cible = to_fs_path(m_chemin).string();
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(cible, ec))) {
        // A second name for the former file: free, and the file itself is
        // never touched.
        const std::string de_cote = nom_de_cote(cible);
        if (::link(cible.c_str(), de_cote.c_str()) != 0) {
            std::filesystem::copy_file(cible, de_cote, ec);
            if (ec) {
                std::filesystem::remove(de_cote, ec);
                message_box(IDS_FICHIER_NON_ECRIT, MB_ICONERROR,
                            {from_fs_path(de_cote), CString::FromUtf8(std::strerror(ec ? ec.value() : EIO))});
                return false;
            }
        }
        m_de_cote = de_cote;
    }
    m_ecrit_fait = m_ecrit();
    if (!m_ecrit_fait && !m_de_cote.empty()) {
        (void)::unlink(m_de_cote.c_str());
        m_de_cote.clear();
    }
    return m_ecrit_fait;
}

void ModificationFichierSession::annule()
{
    if (!m_ecrit_fait)
        return;
    const std::string cible = to_fs_path(m_chemin).string();
    if (!m_de_cote.empty()) {
        if (::rename(m_de_cote.c_str(), cible.c_str()) == 0)
            m_de_cote.clear();
        else {
            const int erreur = errno;
            // The former file could not be put back under its name: it is
            // kept where it was set aside, never removed, and the user told
            // where it is.
            message_box(IDS_FICHIER_NON_ECRIT, MB_ICONERROR,
                        {m_chemin, CString::FromUtf8(std::strerror(erreur)) + u"; " + from_fs_path(m_de_cote)});
            m_de_cote_garde = true;
        }
    }
    else
        (void)::unlink(cible.c_str());
    m_ecrit_fait = false;
}

bool ModificationFichierSession::valide()
{
    if (!m_de_cote.empty()) {
        (void)::unlink(m_de_cote.c_str());
        m_de_cote.clear();
    }
    return true;
}
