#pragma once
// The inhibition-zone record dialog and the results list, as each sees the
// other. The list opens the dialog through its factory, set by whoever builds
// the report view (tests give a scripted stand-in); the dialog walks the
// session and writes history entries through the list's navigation face.

#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <cstdint>

#include <functional>
#include <memory>

class CEchantillon_antibio;

// What the record dialog uses of the results list.
class NavigationEchantillonsAntibio {
public:
    virtual ~NavigationEchantillonsAntibio() = default;
    // Each returns the sample reached (with a picture, not deleted) and
    // selects its row, or null when there is none in that direction.
    virtual const CEchantillon_antibio* premier_echantillon() = 0;
    virtual const CEchantillon_antibio* echantillon_suivant() = 0;
    virtual const CEchantillon_antibio* echantillon_precedent() = 0;
    virtual const CEchantillon_antibio* dernier_echantillon() = 0;
    // Refills the list from the document, keeping selection and scroll.
    virtual void remplit(bool changement_mode) = 0;
    // Restores a deleted sample, as the list's own Restore does: one traced
    // edit (its history entry and line, or nothing). False when refused.
    virtual bool restaure(const CEchantillon_antibio& echantillon) = 0;
};

// What the results list uses of the record dialog.
class DialogueEchantillonAntibio {
public:
    virtual ~DialogueEchantillonAntibio() = default;
    // False when the sample cannot be shown (then nothing else is called).
    virtual bool charge_echantillon(const CEchantillon_antibio& echantillon) = 0;
    // The dialog's end code (IDOK, IDCANCEL).
    virtual std::intptr_t DoModal() = 0;
    // The record differs from the copy taken when it was loaded.
    virtual bool modifie() const = 0;
    // Created as a window without running: print or PDF export.
    virtual void imprime() = 0;
    virtual void exporte_pdf() = 0;
    // One page per sample, from the loaded one on through the list's walk,
    // into the PDF file `nom` (the session report).
    virtual void construit_pdf(const CString& nom, int nombre_echantillons) = 0;
};

// Builds the dialog on the list (its navigation reaches the other samples).
using FabriqueDialogueEchantillonAntibio =
    std::function<std::unique_ptr<DialogueEchantillonAntibio>(NavigationEchantillonsAntibio&)>;
