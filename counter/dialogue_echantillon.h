#pragma once
// The sample record dialog as the results list uses it: load a sample, run
// it, print it or export it to PDF without showing it, and say whether the
// record was changed. The record dialog implements it; tests give a fake.

#include "platform/core/cstring.h"

#include <cstdint>

#include <functional>
#include <memory>

class CEchantillon_compteur;
class CResultats_compteur;

class DialogueEchantillonCompteur {
public:
    virtual ~DialogueEchantillonCompteur() = default;
    // A recorded sample: the dialog works on its own copy and hands what it
    // keeps to the model. False when the sample cannot be shown (then
    // nothing else is called).
    virtual bool charge_echantillon(const CEchantillon_compteur& echantillon) = 0;
    // The dialog's end code (IDOK, IDCANCEL).
    virtual std::intptr_t DoModal() = 0;
    // The dialog kept a change of the record (with its lines).
    virtual bool modifie() const = 0;
    // Created as a window without running: print or PDF export.
    virtual void imprime() = 0;
    virtual void exporte_pdf() = 0;
    // Writes one page per sample, from the loaded one on through the list's
    // walk, into the PDF file `nom` (the session report).
    virtual void construit_pdf(const CString& nom, int nombre_echantillons) = 0;
};

// Builds the dialog on the list (its navigation reaches the other samples).
using FabriqueDialogueEchantillon = std::function<std::unique_ptr<DialogueEchantillonCompteur>(CResultats_compteur&)>;
