#include "model/echantillons/fichier_session.h"

#include "model/echantillons/chiffres_plausibles.h"
#include "platform/core/file.h"
#include "platform/core/message_format.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

CString taille_texte(std::uint64_t octets) { return CString::Formatted(u"%llu", static_cast<unsigned long long>(octets)); }

[[noreturn]] void refuse(int cause, const CString& chemin, int id, std::initializer_list<FormatArg> arguments = {})
{
    throw CSessionRefusee(cause, chemin, format_message(load_string(id), arguments));
}

// The first bytes of the file (at most a mebibyte) are all zeros, and there
// is at least one.
bool commence_par_des_zeros(CFile& fichier)
{
    try {
        fichier.Seek(0, CFile::begin);
        std::vector<unsigned char> bloc(1 << 20);
        const UINT n = fichier.Read(bloc.data(), static_cast<UINT>(bloc.size()));
        return n > 0 && std::all_of(bloc.begin(), bloc.begin() + n, [](unsigned char o) { return o == 0; });
    } catch (const CException&) {
        return false;
    }
}

} // namespace

CString CSessionRefusee::GetErrorMessage() const
{
    return format_message(load_string(IDS_SESSION_REFUSEE), {m_strFileName, m_raison});
}

void verifie_fichier_session(const CString& chemin)
{
    struct stat st {};
    if (chemin.IsEmpty() || ::stat(chemin.ToUtf8().c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        refuse(CArchiveException::genericException, chemin, IDS_REFUS_SESSION_DOSSIER);
    if (S_ISFIFO(st.st_mode))
        refuse(CArchiveException::genericException, chemin, IDS_REFUS_SESSION_TUBE);
    if (!S_ISREG(st.st_mode))
        refuse(CArchiveException::genericException, chemin, IDS_REFUS_SESSION_AUTRE);
    const auto taille = static_cast<std::uint64_t>(st.st_size);
    if (taille > OCTETS_MAX_SESSION || taille == 0) {
        protect_unread_file(chemin);
        if (taille == 0)
            refuse(CArchiveException::endOfFile, chemin, IDS_REFUS_SESSION_VIDE);
        refuse(CArchiveException::genericException, chemin, IDS_REFUS_SESSION_TROP_GRANDE,
               {taille_texte(taille), taille_texte(OCTETS_MAX_SESSION)});
    }
}

void refuse_session_illisible(CFile& fichier, const CArchiveException& e, bool entete)
{
    if (const auto* invraisemblable = dynamic_cast<const CEchantillonInvraisemblable*>(&e))
        throw *invraisemblable;
    if (const auto* refusee = dynamic_cast<const CSessionRefusee*>(&e))
        throw *refusee;
    CString chemin = e.m_strFileName.IsEmpty() ? fichier.GetFilePath() : e.m_strFileName;
    if (!entete && commence_par_des_zeros(fichier))
        refuse(e.m_cause, chemin, IDS_REFUS_SESSION_ZEROS);
    if (!entete)
        refuse(e.m_cause, chemin, IDS_REFUS_SESSION_SANS_ENTETE);
    switch (e.m_cause) {
    case CArchiveException::endOfFile: refuse(e.m_cause, chemin, IDS_REFUS_SESSION_COUPEE);
    case CArchiveException::badSchema: refuse(e.m_cause, chemin, IDS_REFUS_SESSION_VERSION);
    default: refuse(e.m_cause, chemin, IDS_REFUS_SESSION_ABIMEE);
    }
}
