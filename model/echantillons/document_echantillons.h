#pragma once
// What a session document hands its sample records when it writes or reads
// them: the format version of the session file, whether pictures go into
// this store, whether pictures read from the file are written back to files,
// the document's number and how many samples it already holds. The
// application's own values that the records need (data folder, user name,
// image scale) come with it, so the records never reach for the application.

#include "platform/core/cstring.h"

#include <vector>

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
};
