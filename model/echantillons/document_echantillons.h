#pragma once
// What a session document hands its sample records when it writes or reads
// them: the format version of the session file, whether pictures go into
// this store, whether pictures read from the file are written back to files,
// the document's number and how many samples it already holds. The
// application's own values that the records need (data folder, user name,
// image scale) come with it, so the records never reach for the application.

#include "platform/core/cstring.h"

#include <cstdint>
#include <vector>

struct OrigineImage;
using OriginesImage = std::vector<OrigineImage>;

// A picture a store wrote: the origins of its record's picture, and where
// its bytes stand in the file written (see images_incluses.h).
struct PlaceImageEcrite {
    OriginesImage* origines = nullptr;
    std::uint64_t position = 0;
    int taille = 0;
};

struct CDocument_echantillons {
    // Version of the session file being read; a store writes the latest
    // layout whatever this says. A colony-counter read may change 325 into 330
    // for the rest of the session.
    int m_version = 0;
    bool m_images_incluses = false;  // store: picture files go into the archive
    bool m_ecrit_images = false;     // load: embedded pictures are written back to files
    int m_numero_document = 0;
    int m_nombre_echantillons = 0;  // samples already in the session list

    CString m_dossier_donnees;    // where written-back pictures go
    CString m_utilisateur;        // user name, part of their file names
    double m_echelle_image = 0;   // mm of plate over the image height, for layouts without it
    // Load: when set, receives the path of every picture written back, so
    // the document deletes only the working copies it made itself.
    std::vector<CString>* m_images_ecrites = nullptr;
    // Store: when set, receives each picture written, so that once the file
    // is final its records can take their pictures again from it.
    std::vector<PlaceImageEcrite>* m_places_ecrites = nullptr;
    // Store: a picture that can be had from nowhere refuses the write (a
    // recovery copy keeps what it can instead).
    bool m_images_exigees = true;
};

// Once the file at `chemin` that a store wrote `places` into is final: each
// record's picture can be had again from there.
void note_places_images(std::vector<PlaceImageEcrite>& places, const CString& chemin);
