#pragma once
// The batch ANALYSE of a folder, every step in its order and without a
// window: the set named after the folder made current, then each picture of
// the folder (by kind, then by name, as the counter's batch lists them)
// imported and analysed under the number its name gives (the next free one
// when a sample of the session holds it, numero_libre), until the user
// stops the run; the session is then saved. A picture that does not decode
// is told and passed over, no sample recorded for it. A picture the audit trail
// refuses (no line can be written before it, or its sample's lines are
// refused) ends the run there, the user told why: nothing is recorded
// untraced, and the session is not saved behind the refusal. The zone
// document answers the steps.

#include "platform/core/cstring.h"

class Cliste_parametre_antibio;

// What each step of the run reaches.
class PasLotAntibio {
public:
    virtual ~PasLotAntibio() = default;
    // The set of that index made current, as a choice in the form's list.
    virtual void choisit_parametre(int indice) = 0;
    // No set bears the folder's name: the user is told; the set stays.
    virtual void parametre_inconnu(const CString& nom_dossier) = 0;
    // The run begins and ends: between the two, keys typed are held back
    // but for Escape, which asks to stop.
    virtual void debut_lot() = 0;
    virtual void fin_lot() = 0;
    // Before each picture: false when the trail cannot take a line now (the
    // user told which file and why).
    virtual bool trace_possible() = 0;
    // The picture imported and shown; false, the user told which file, when
    // it does not decode: the plate shown before stays as it was.
    virtual bool importe_image(const CString& chemin) = 0;
    // Whether a sample of the session holds that number.
    virtual bool numero_pris(const CString& numero) const = 0;
    // ANALYSE of the imported picture under sample number `numero`; false
    // when the plate was measured but its sample not recorded (its lines
    // refused, the session's file not given): the user was told why.
    virtual bool analyse(const CString& numero) = 0;
    // Between two pictures: true when the run stops there (Escape, the
    // program closing, the session no longer the active one).
    virtual bool arret_demande() = 0;
    virtual void enregistre_session() = 0;
};

struct ResultatLotAntibio {
    int analysees = 0;     // pictures imported and analysed
    bool arrete = false;   // stopped before the folder's end
    bool refuse = false;   // a picture refused: the run ended there, unsaved
};

class LotAntibio {
public:
    explicit LotAntibio(PasLotAntibio& pas) : m_pas(pas) {}
    // `image_choisie`: the picture the user chose, naming its folder;
    // `jeux`: the sets, one of which may bear the folder's name.
    ResultatLotAntibio execute(const CString& image_choisie, const Cliste_parametre_antibio& jeux);

private:
    PasLotAntibio& m_pas;
};
