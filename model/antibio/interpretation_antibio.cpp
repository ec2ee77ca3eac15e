/*
 * Turns an integer zone diameter and a set of breakpoints into a category code and its displayed
 * text. The breakpoints come either from a rule or from the copy a sample keeps, both brought to
 * one SeuilsZone, so interprete_zone needs neither source and changes no state. It settles missing
 * breakpoints first, and its last part relies on both being non-zero. Only the reinterpretation at
 * the end writes into a sample, storing text and code together.
 */
#include "model/antibio/interpretation_antibio.h"

#include "model/echelle.h"
#include "platform/core/numeric.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <cmath>

namespace {

// An empty word adds nothing, so a standard without an uncertainty word leaves no trailing space.
CString avec(const CString& texte, const CString& mot) { return mot.IsEmpty() ? texte : texte + u" " + mot; }

} // namespace

SeuilsZone SeuilsZone::de_regle(const CRegle_antibiotique& regle)
{
    SeuilsZone s;
    s.seuil_r = regle.m_seuil_r;
    s.seuil_s = regle.m_seuil_s;
    s.bas = regle.m_atu_bas;
    s.haut = regle.m_atu_haut;
    s.marque = regle.m_marque;
    s.sans_interpretation = regle.m_non_interpretation;
    return s;
}

SeuilsZone SeuilsZone::de_echantillon(const CEchantillon_antibio& e, int z)
{
    SeuilsZone s;
    // The sample's arrays are named by low and high: the low one is the R breakpoint, the high one
    // the S breakpoint, and the "_2" pair the uncertainty range. Swapping them would still
    // compile.
    s.seuil_r = e.m_seuils_bas[z];
    s.seuil_s = e.m_seuils_haut[z];
    s.bas = e.m_seuils_bas_2[z];
    s.haut = e.m_seuils_haut_2[z];
    s.marque = e.m_remarques[z];
    s.sans_interpretation = e.m_notes_regles[z];
    return s;
}

int diametre_entier(float diametre_mm)
{
    // Two roundings differ from one: 19.46 becomes 19.5, then 20, while rounding directly to the
    // millimetre would give 19.
    const float D = std::round(diametre_mm * 10.0f) / 10.0f;
    return to_int_trunc(D + 0.5f);
}

int diametre_entier(double rayon_pixels, double champ_mm, int hauteur_image)
{
    // The radius is converted first and doubled before rounding, so 7.23 mm gives 14.46, then
    // 14.5, then 15.
    const double D = std::round(2 * pixels_en_mm(rayon_pixels, champ_mm, hauteur_image) * 10) / 10;
    return to_int_trunc(D + 0.5);
}

CString mot_intermediaire(int norme)
{
    if (norme == NORME_CASFM)
        return load_string(IDS_CATEGORIE_SFP);
    return norme >= 2 && norme <= 5 ? load_string(IDS_CATEGORIE_I) : CString();
}

CString mot_incertitude(int norme)
{
    if (norme == NORME_CASFM)
        return load_string(IDS_INCERTITUDE_ZIT);
    return norme == NORME_EUCAST ? load_string(IDS_INCERTITUDE_ATU) : CString();
}

CString mot_norme_echantillon(int norme)
{
    switch (norme) {
    case NORME_CASFM: return u"CASFM";
    case NORME_EUCAST: return u"EUCAST";
    case NORME_PERSONNELLE: return load_string(IDS_MES_DONNEES);
    case NORME_VETERINAIRE: return u"CASFM VETERINAIRE";
    case NORME_CLSI: return u"CLSI";
    default: return {};
    }
}

ResultatZone interprete_zone(int d, const SeuilsZone& z, int norme, VarianteInterpretation variante,
                             bool sdd_hors_clsi, int norme_s_seul_sous_s)
{
    const int A = z.seuil_r, B = z.seuil_s, L = z.bas, H = z.haut;
    const bool analyse = variante == VarianteInterpretation::analyse;
    // Outside the analysis an S breakpoint of exactly 50 never yields S under CASFM or EUCAST; the
    // analysis treats 50 as an ordinary breakpoint.
    const bool b50 = !analyse && B == 50;
    // A range of 0 to 0 is the rules' "no range", not a range holding d = 0
    // (a zone without an edge).
    const bool dans_plage = !(L == 0 && H == 0) && L <= d && d <= H;
    const CString I = mot_intermediaire(norme);
    const CString U = mot_incertitude(norme);
    const CString S = load_string(IDS_CATEGORIE_S), R = load_string(IDS_CATEGORIE_R);
    const CString NC = load_string(IDS_CATEGORIE_NC);

    if (A == 0 && B == 0)
        return {CATEGORIE_NC, NC};

    // Only an S breakpoint: no diameter can be called R on the breakpoint alone.
    if (A == 0) {
        if (d >= B) {
            if (norme == NORME_CASFM) {
                if (b50)
                    return {CATEGORIE_NC, NC};
                return {CATEGORIE_S, dans_plage ? avec(S, U) : S};
            }
            if (norme == NORME_EUCAST) {
                if (b50)
                    return {CATEGORIE_I, I};
                if (dans_plage && L < 0)
                    return {CATEGORIE_R, avec(R, U)};
                if (dans_plage && L > 0)
                    return {CATEGORIE_I, avec(I, U)};
            }
            return {CATEGORIE_S, S};
        }
        const int n = norme_s_seul_sous_s >= 0 ? norme_s_seul_sous_s : norme;
        if (n == NORME_CLSI)
            return {CATEGORIE_NS, load_string(IDS_CATEGORIE_NS)};
        if (n == NORME_CASFM) {
            // Below the range too the zone is not categorisable: it must not
            // keep whatever category it had.
            const CString u = mot_incertitude(n);
            return {CATEGORIE_NC, dans_plage ? avec(NC, u) : NC};
        }
        return {CATEGORIE_I, mot_intermediaire(n)};
    }

    if (B == 0) {
        // Equality falls on different sides: with A = 15 and d = 15, CLSI gives R, CASFM gives NC
        // and the other standards give I.
        if (norme == NORME_CLSI)
            return d > A ? ResultatZone{CATEGORIE_I, I} : ResultatZone{CATEGORIE_R, R};
        if (d >= A)
            return norme == NORME_CASFM ? ResultatZone{CATEGORIE_NC, NC} : ResultatZone{CATEGORIE_I, I};
        if ((norme == NORME_CASFM || norme == NORME_EUCAST) && dans_plage)
            return {CATEGORIE_R, avec(R, U)};
        return {CATEGORIE_R, R};
    }

    // Both breakpoints.
    if (d >= B) {
        // Tested before the range, so at a breakpoint of 50 the uncertainty word is not added even
        // when d lies in the range.
        if (b50 && (norme == NORME_CASFM || norme == NORME_EUCAST))
            return {CATEGORIE_I, I};
        if (norme == NORME_CASFM && dans_plage)
            return {CATEGORIE_S, avec(S, U)};
        // With A = 17, B = 20 and d = 20, a range of 17 to 21 gives R and one of 18 to 21 gives I,
        // both with the uncertainty word.
        if (norme == NORME_EUCAST && dans_plage)
            return L <= A ? ResultatZone{CATEGORIE_R, avec(R, U)} : ResultatZone{CATEGORIE_I, avec(I, U)};
        return {CATEGORIE_S, S};
    }
    const bool sdd = z.marque == CString(u"sdd");
    // CLSI returns here, so neither the uncertainty range nor the rule's no-interpretation note
    // affects it between the breakpoints.
    if (norme == NORME_CLSI) {
        if (d <= A)
            return {CATEGORIE_R, R};
        return sdd ? ResultatZone{CATEGORIE_SDD, load_string(IDS_CATEGORIE_SDD)} : ResultatZone{CATEGORIE_I, I};
    }
    if (d < A) {
        if ((norme == NORME_CASFM || norme == NORME_EUCAST) && dans_plage)
            return {CATEGORIE_R, avec(R, U)};
        return {CATEGORIE_R, R};
    }
    const bool sdd_compte = variante == VarianteInterpretation::analyse ||
                            (variante == VarianteInterpretation::rapport && sdd_hors_clsi);
    // From here A <= d < B. The note wins over the "sdd" mark, and the standard's range rules
    // below may still replace either.
    ResultatZone r{CATEGORIE_I, I};
    if (!z.sans_interpretation.IsEmpty())
        r = {CATEGORIE_NOI, load_string(IDS_CATEGORIE_NOI)};
    else if (sdd && sdd_compte)
        r = {CATEGORIE_SDD, load_string(IDS_CATEGORIE_SDD)};
    if (norme == NORME_CASFM) {
        // In the analysis a diameter above the range becomes plain I, even over a note or an "sdd"
        // mark. Inside the range the report keeps the NOI or SDD code, but the text becomes the
        // intermediate and uncertainty words.
        if (analyse && d > H)
            r = {CATEGORIE_I, I};
        else if (dans_plage)
            r = {analyse ? CATEGORIE_I : r.code, avec(I, U)};
    } else if (norme == NORME_EUCAST && dans_plage) {
        // Inside the range EUCAST gives R, whatever the note or mark had set above.
        r = {CATEGORIE_R, avec(R, U)};
    }
    return r;
}

ResultatZone interprete_etalon(int d)
{
    static constexpr double references[] = {11.3, 10.2, 16.1, 13.5, 20.4, 18.7};
    // One match is enough: d = 10 fits 10.2 and gives S, while d = 13 is too large for 11.3 and
    // too small for 13.5, so it gives R.
    for (const double ref : references)
        if (!(d > ref + 0.3) && !(ref - 0.3 > d))
            return {CATEGORIE_S, load_string(IDS_CATEGORIE_S)};
    return {CATEGORIE_R, load_string(IDS_CATEGORIE_R)};
}

ResultatZone reinterprete_zone_echantillon(CEchantillon_antibio& e, int z, int d, int norme,
                                           VarianteInterpretation variante, bool sdd_hors_clsi,
                                           int norme_s_seul_sous_s)
{
    const ResultatZone r =
        interprete_zone(d, SeuilsZone::de_echantillon(e, z), norme, variante, sdd_hors_clsi, norme_s_seul_sous_s);
    // Text and code are stored separately and must change together, or the sample would show one
    // category and its disc hold another. The disc's interpreted flag is not touched here.
    e.m_interpretations[z] = r.texte;
    e.m_disques[z].categorie = r.code;
    return r;
}
