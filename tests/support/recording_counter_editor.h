#pragma once
// The counter parameter editor, open, noting what the program asks of it:
// lighting refreshes and the colours picked on a picture.

#include "model/reglages/editeur_compteur.h"

#include <vector>

struct CounterEditorRecord {
    int lighting_refreshes = 0;
    std::vector<COLORREF> colours;
};

class RecordingCounterEditor final : public EditeurParametresCompteur {
public:
    explicit RecordingCounterEditor(CounterEditorRecord& record) : m_record(record) {}
    void set_liste_parametre(Cliste_parametre*, int) override {}
    bool cree_fenetre(int) override { return true; }
    CSize taille() const override { return {100, 100}; }
    void place(int, int) override {}
    void premier_plan() override {}
    void detruit_fenetre() override {}
    void nouveau_parametre(bool) override {}
    void selectionne_parametre(int) override {}
    void set_index_parametre(int) override {}
    void selectionne_onglet(int) override {}
    void affiche_parametre() override {}
    void affiche_eclairage() override { ++m_record.lighting_refreshes; }
    void sur_couleur_image(COLORREF c) override { m_record.colours.push_back(c); }
    bool mode_creation() const override { return false; }

private:
    CounterEditorRecord& m_record;
};
