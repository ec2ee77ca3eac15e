#pragma once
// String numbers of the image files' messages.

constexpr int IDS_ECHEC_OUVERTURE_IMAGE = 57190;   // "Failed to open sample image file%n%1"
constexpr int IDS_DIMENSIONS_IMAGE = 57191;        // "Image contained in file does not have correct dimensions."
constexpr int IDS_IMAGE_NON_CARREE = 57201;        // "This file does not contain a square image...."
constexpr int IDS_TITRE_ERREUR_SYSTEME = 57182;    // "System error"
constexpr int IDS_TITRE_ATTENTION = 57184;         // "Attention"
constexpr int IDS_MES_DOCUMENTS = 57136;           // "My Documents"
constexpr int IDS_AUDIT_EXPORT_IMAGE = 57991;      // "Exporting image "%1""
constexpr int IDS_ECHEC_ENREGISTREMENT = 61698;    // "Failed to save document."
