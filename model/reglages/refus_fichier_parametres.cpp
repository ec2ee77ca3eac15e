/*
 * Chains the gatherers of one thread, each remembering its predecessor. Each destructor restores
 * that predecessor, so they must end in reverse order of creation, on the thread that made them.
 */
#include "model/reglages/refus_fichier_parametres.h"

#include <utility>

namespace {

thread_local RefusFichierParametres* t_recueil = nullptr;

} // namespace

RefusFichierParametres::RefusFichierParametres() : m_precedent(t_recueil) { t_recueil = this; }

RefusFichierParametres::~RefusFichierParametres() { t_recueil = m_precedent; }

std::vector<CString> RefusFichierParametres::prend() { return std::exchange(m_textes, {}); }

bool RefusFichierParametres::recueille(const CString& texte)
{
    if (!t_recueil)
        return false;
    t_recueil->m_textes.push_back(texte);
    return true;
}
