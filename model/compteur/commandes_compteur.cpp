#include "model/compteur/commandes_compteur.h"

#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

void applique_compte_force(CEchantillon_compteur& e, const CompteForce& saisie)
{
    const float reference = e.m_parametre.m_volume_inocule;
    const int n = std::clamp(saisie.nombre_classes, 0, NOMBRE_CLASSES_MAX);
    e.m_nombre_classes = n;
    e.m_nombre_ufc = saisie.total;
    e.m_concentration = concentration_echantillon(e, saisie.total, reference);
    e.m_commentaire = saisie.commentaire;
    // Summed wide: seven classes of up to INT_MAX each.
    long long somme = 0;
    for (int c = 1; c <= n; ++c) {
        e.m_ufc_classe[c] = saisie.classes[static_cast<size_t>(c - 1)];
        e.m_concentration_classe[c] = concentration_echantillon(e, e.m_ufc_classe[c], reference);
        somme += e.m_ufc_classe[c];
    }
    e.m_ufc_classe[0] = static_cast<int>(std::max<long long>(0, saisie.total - somme));
    e.m_concentration_classe[0] = concentration_echantillon(e, e.m_ufc_classe[0], reference);
    e.m_compte_automatique = false;
    std::fill(std::begin(e.m_automatique_classe), std::end(e.m_automatique_classe), false);
    e.m_diametres = CDiametres{};
    std::fill(std::begin(e.m_diametres_classe), std::end(e.m_diametres_classe), CDiametres{});
    e.m_volume = reference;
}

bool copie_sauvegarde_audit_trail_bureau()
{
    const CString source = join_path(paths().folder(Folder::common_documents), u"svg_at_vel.zip");
    const CString cible = join_path(paths().folder(Folder::desktop), u"zent_audit_trail.zip");
    std::string octets;
    int erreur_lecture = 0;
    if (!read_regular_file(source, octets, erreur_lecture))
        return false;
    try {
        std::error_code erreur;
        std::filesystem::create_directories(to_fs_path(paths().folder(Folder::desktop)), erreur);
        atomic_write(cible, octets);
    } catch (const CFileException&) {
        return false;
    }
    return true;
}
