#pragma once
// Rules of the counter's batch count that need no window: a folder of
// pictures whose names carry the manual count.

#include "platform/core/cstring.h"

#include <filesystem>
#include <vector>

class CEchantillon_compteur;

// The manual count written in a picture's stem: the integer after its last
// "_" (0 when none or not a number).
int compte_manuel_nom(const CString& nom);
// The comment of a batch-counted sample.
CString commentaire_lot(int manuel, double automatique, double pourcentage);
// The automatic count of a batch-counted sample brought to the whole plate,
// and the part of the plate counted (percent). Code 5 counts class 1.
double compte_automatique_lot(const CEchantillon_compteur& echantillon);
double pourcentage_lot(const CEchantillon_compteur& echantillon);

// The pictures of a batch: "*.png", then "*.bmp", then "*.jpg" files of the
// folder (extension compared without case), each group in name order
// (a directory listing has no order of its own). For growth-medium code 23
// a stem ending in " (2)" is the second picture of another file: skipped.
std::vector<std::filesystem::path> fichiers_lot(const std::filesystem::path& dossier, int code_milieu);
// The stem of a batch picture: its file name without the extension.
CString nom_lot(const std::filesystem::path& fichier);
