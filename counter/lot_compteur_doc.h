#pragma once
// The counter document's answers to the batch COUNT's steps (LotCompteur):
// the set chosen in the form, what the plates are counted from, each counted
// plate shown and recorded through SAVE, the stop between plates, the
// session saved at the end.

#include "model/compteur/lot_compteur.h"

class CCompteurDoc;

class PasLotDoc final : public PasLotCompteur {
public:
    explicit PasLotDoc(CCompteurDoc& doc) : m_doc(doc) {}
    void choisit_parametre(int indice) override;
    void parametre_inconnu(const CString& nom_dossier) override;
    std::optional<EtatLot> etat_lot() override;
    bool numero_pris(const CString& numero) const override;
    bool enregistre(PlaqueLot& plaque, const CString& commentaire) override;
    void trace_import(const CString& chemin) override;
    void image_illisible(const CString& chemin, const CString& cause) override;
    bool arret_demande() override;
    void enregistre_session() override;

private:
    CCompteurDoc& m_doc;
};
