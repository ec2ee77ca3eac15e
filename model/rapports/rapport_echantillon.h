#pragma once
// The filled page of one sample record: the texts of its template's named
// fields, in the order they are set, and which pictures it shows. The
// fillers of both modes build it from a record without any window; the
// report layer hands the texts to the generator and draws the pictures.

#include "platform/core/cstring.h"

#include <vector>

struct ChampRapport {
    CString nom;
    CString texte;
};

struct RapportEchantillon {
    std::vector<ChampRapport> champs;
    // The canvas with its results ("Image avec"); the picture without them
    // ("Image sans") and the logo are always shown.
    bool image_avec = true;
    // Named drawings of the template this page leaves out.
    std::vector<CString> objets_omis;

    void ajoute(const CString& nom, const CString& texte) { champs.push_back({nom, texte}); }
    // The text given to field `nom` (the last one when set twice); null when
    // the field is not set.
    const CString* texte(const CString& nom) const;
};

// What a page needs from outside the record.
struct ContexteRapport {
    int page = 1;
    int pages = 1;
    // The session file; empty for a session never saved, which shows its title.
    CString chemin_document;
    CString titre_document;
    // The instrument model's name and the program's version, in the picture
    // title.
    CString modele;
    CString version;
};

// Picture object names shared by every record template.
inline constexpr const char16_t* OBJET_LOGO = u"Logo Velmorantics";
inline constexpr const char16_t* OBJET_IMAGE_AVEC = u"Image avec";
inline constexpr const char16_t* OBJET_IMAGE_SANS = u"Image sans";

// "Titre Fichier" and "Fichier": the file's name after its last "/", or the
// session's title when it was never saved.
void ajoute_champs_fichier(RapportEchantillon& rapport, const ContexteRapport& contexte);
// "%d / %d" of the page and the count.
CString texte_page_rapport(int page, int pages);
// "Titre Image 2": the product that analysed the picture, and its version.
CString titre_analyse(const ContexteRapport& contexte);
