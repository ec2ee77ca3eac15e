// What a bar-code reader or a spiral plater types into the sample-number
// field (as UTF-16 text): the two bar-code layouts, the sample number split
// for the next one, and a plater's message framed "#*...*#" or "#$...$#"
// applied to a list of sets as the counter does, its special set made first
// (the counter's traced command makes it). A bar code's dilution exponent is
// a digit; the plater's special set keeps its name and its place first in
// the list.

#include "fuzz/fuzz_target.h"
#include "model/compteur/choix_parametre_compteur.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/message_ensemenceur.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_parametre.h"

#include <cstdlib>
#include <memory>

namespace {

void lit_message(const CString& texte, bool utf8)
{
    Cliste_parametre liste;
    for (const char16_t* nom : {NOM_PARAMETRE_GYRELLO, u"S12", u"Manual"}) {
        auto p = std::make_unique<Cparametre>();
        p->m_nom = nom;
        liste.ajoute(std::move(p));
    }
    const int special = indice_parametre_special(liste);
    if (special != 0)
        std::abort();
    const ChampsEnsemenceur champs = champs_ensemenceur(contenu_ensemenceur(texte, utf8));
    const CTauxDilution dilution(champs[2], false, u'.');
    (void)prepare_parametre_special(liste, special, champs, dilution);
    if (liste.GetCount() != 3 || liste.element(0)->m_nom != NOM_PARAMETRE_GYRELLO ||
        indice_parametre_special(liste) != 0)
        std::abort();
}

} // namespace

ZENT_FUZZ_TARGET(data, size)
{
    const CString texte(from_utf16le(std::string_view(reinterpret_cast<const char*>(data), size)));
    switch (cadre_ensemenceur(texte)) {
    case CadreEnsemenceur::utf8: lit_message(texte, true); return;
    case CadreEnsemenceur::texte: lit_message(texte, false); return;
    case CadreEnsemenceur::aucun: break;
    }
    CNumero_echantillon numero(texte);
    (void)numero.incremente();
    if (const std::optional<int> exposant = lit_code_barre_a(texte); exposant && (*exposant < 0 || *exposant > 9))
        std::abort();
    (void)est_code_barre_b(texte);
}

ZENT_FUZZ_SEEDS()
{
    const auto texte = [](const char16_t* t) { return zent_fuzz::bytes_of(to_utf16le(t)); };
    return {texte(u"20260115-0042|12345|3|0123456789"), texte(u"ABCDEFGHIJ-123"), texte(u"A-0099"),
            texte(u"#$S-1;S12;1/100;50;1;0;1$#"), texte(u"#$N;S12;1/10;49.2;2;2;2$#"),
            texte(u"#*\u00C3\u00A9chantillon;Manual;1e-3;20;0;1;1*#"), texte(u"#*\u00FF\u0100;**Gyrello**;;;;3*#")};
}
