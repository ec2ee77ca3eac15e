#pragma once
// The file name of a sample's picture in the data folder, one rule for every
// place that writes one (the count, the record, a session read back):
//   counter: e_<user>_<document>_<number>_<rank>_<A|B>.<extension>
//   zones:   ea_<user>_<document>_<number>_<rank>.<extension>
// The user and the sample number are made file-safe. The name is kept as two
// parts around the number so that a session read back can shorten a long
// number (nom_image_reecrite) without touching the rest.

#include "platform/core/cstring.h"

struct NomImageEchantillon {
    CString debut;  // up to and with the "_" before the number
    CString fin;    // from the "_" after the number, extension included

    // debut + the file-safe number + fin.
    CString nom(const CString& numero) const;
};

// rang: the sample's 1-based place in its session; lettre: u'A' for the first
// picture, u'B' for the second (Baird Parker medium).
NomImageEchantillon nom_image_compteur(const CString& utilisateur, int document, int rang, char16_t lettre,
                                         const CString& extension = u"png");
NomImageEchantillon nom_image_antibio(const CString& utilisateur, int document, int rang,
                                        const CString& extension = u"png");

// True for a file name that one of the rules above makes for `utilisateur`
// (its file-safe name exactly, digits where the rule writes digits, a
// picture extension the program writes: png, bmp or jpg): the working
// pictures the start may clear from the data folder. Any other name there,
// another user's picture among them, is not this user's to remove.
bool est_nom_image_travail(const CString& nom_fichier, const CString& utilisateur);

// True for a name of the form above whoever the user: the pictures a loss
// kept, which carry the name of the user who worked then.
bool a_forme_image_travail(const CString& nom_fichier);
