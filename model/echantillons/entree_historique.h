#pragma once
// One entry of a sample's history of changes, and the review and limit codes
// of a colony-counter sample.

#include "platform/core/cstring.h"

#include <cstdint>
#include <ctime>
#include <vector>

enum STATUT_REVISION : int {
    STATUT_NON_REVISE = 0,
    STATUT_REVISE = 1,
    STATUT_REVISION_SIGNEE = 2,
    STATUT_APPROUVE = 3,
    STATUT_REJETE = 4,
};

enum STATUT_LIMITE : int {
    LIMITE_DEPASSEE = 0,
    LIMITE_RESPECTEE = 1,
    LIMITE_NON_ATTEINTE = 2,
};

class CArchive;

struct CEntree_historique {
    CString m_date;
    CString m_heure;
    std::uint8_t m_horodatage_1[16] = {};  // two date-time stamps, never stored
    std::uint8_t m_horodatage_2[16] = {};
    int m_valeur = 0;
    // The moment of the entry in UTC (tm_mday 0: not known, as for entries
    // read from a file); kept in memory only, like the stamps above.
    std::tm m_utc{};
    CString m_utilisateur;
    CString m_texte;

    // Only the four texts are part of a record's copy and of its archive form.
    void copie_textes(const CEntree_historique& autre);
    void ecrit(CArchive& ar) const;
    void lit(CArchive& ar);
};

// The text of a sample's history entry and trail line when its LIMS row
// could not be written (at SAVE or at validation), with the cause given by
// the database or the link.
CString texte_lims_non_ecrit(const CString& cause);

// The entry of a record's comment changed in its record dialog: the former
// and the new text, each on one line, put first among the entries of the
// visit. Only the user's own typing makes it: the program also rewrites a
// comment while the record is shown (the note of the colonies marked by
// hand, of the counts beyond the set's limits), and such a rewrite follows a
// change that has an entry of its own. `tape`: the user typed in the comment
// field since the record was shown; `montre`: the comment then; `garde`: the
// comment kept. Nothing when the user did not type or the comment kept is
// the one shown.
void ajoute_commentaire_change(std::vector<CString>& textes, const CString& montre, const CString& garde, bool tape);
