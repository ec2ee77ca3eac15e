#pragma once
// The counter parameter editor, open, noting what the program asks of it:
// lighting refreshes and the colours picked on a picture.

#include "model/reglages/editeur_compteur.h"

#include <vector>

struct CounterEditorRecord {
    int lighting_refreshes = 0;
    std::vector<COLORREF> colours;
    // What the settings form asked: new sets (duplicate flag), set indices
    // selected or re-indexed, pages shown, redisplays, closes.
    std::vector<bool> new_sets;
    std::vector<int> selections;
    std::vector<int> indices;
    std::vector<int> pages;
    int redisplays = 0;
    int closes = 0;
    int destroyed = 0;
};

class RecordingCounterEditor final : public EditeurParametresCompteur {
public:
    explicit RecordingCounterEditor(CounterEditorRecord& record) : m_record(record) {}
    void set_liste_parametre(JeuxParametres<Cliste_parametre>&, int) override {}
    bool cree_fenetre(int) override { return true; }
    CSize taille() const override { return {100, 100}; }
    void place(int, int) override {}
    void premier_plan() override {}
    void detruit_fenetre() override { ++m_record.destroyed; }
    void nouveau_parametre(bool duplique) override { m_record.new_sets.push_back(duplique); }
    void selectionne_parametre(int indice) override { m_record.selections.push_back(indice); }
    void set_index_parametre(int indice) override { m_record.indices.push_back(indice); }
    void selectionne_onglet(int page) override { m_record.pages.push_back(page); }
    void affiche_parametre() override { ++m_record.redisplays; }
    void ferme_fenetre() override { ++m_record.closes; }
    void affiche_eclairage() override { ++m_record.lighting_refreshes; }
    void sur_couleur_image(COLORREF c) override { m_record.colours.push_back(c); }
    bool mode_creation() const override { return m_mode != 0; }

private:
    CounterEditorRecord& m_record;
};
