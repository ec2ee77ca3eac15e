// Where the fields of a PDF page write their texts: their template frame
// while the text fits, else the free room of their line.

#include "reports/place_champs.h"

#include <gtest/gtest.h>

namespace {

// The default top and bottom put the field on the results line, inside the box that spans 4.84 to
// 5.86. A text width of 0 stands for an empty field, an alignment of 1 for a centred one.
ObjetLigne champ(double gauche, double droite, double texte, double haut = 5.58, double bas = 5.80, int alignement = 0)
{
    ObjetLigne o{gauche, haut, droite, bas};
    o.champ = true;
    o.largeur_texte = texte;
    o.alignement = alignement;
    return o;
}

ObjetLigne boite(double gauche, double haut, double droite, double bas)
{
    ObjetLigne o{gauche, haut, droite, bas};
    o.boite = true;
    return o;
}

TEST(PlaceChamps, ATextTakesTheFreeRoomOfItsLineOnly)
{
    const double e = ECART_TEXTES;
    // The results line of the counter record: title, value, next title, in
    // their box.
    const ObjetLigne cadre = boite(4.16, 4.84, 11.17, 5.86);
    // The frame from 5.65 to 6.40 is 0.75 wide, so a text of 0.6 stays put. One of 0.8 grows right
    // to 6.45. One of 1.1 would end at 6.75, past the next title at 6.50, so its right edge stops
    // one gap before that title and its left edge moves back. In the shrinking case 1.41 of room
    // for a text of 1.45 gives a scale of about 0.97, while a text of 3.0 would need 0.47 and gets
    // the minimum.
    const struct {
        const char* cas;
        std::vector<ObjetLigne> objets;
        size_t champ;
        std::optional<PlaceChamp> attendu;
    } cas[] = {
        {"fits its frame", {cadre, champ(4.26, 5.60, 0.7), champ(5.65, 6.40, 0.6), champ(6.50, 7.90, 1.0)}, 2,
         std::nullopt},
        {"wider: to the right, up to the next title",
         {cadre, champ(4.26, 5.60, 0.7), champ(5.65, 6.40, 0.8), champ(6.50, 7.90, 1.0)}, 2,
         PlaceChamp{5.65, 6.45}},
        {"wider still: then to the left, after the title's text",
         {cadre, champ(4.26, 5.60, 0.7), champ(5.65, 6.40, 1.1), champ(6.50, 7.90, 1.0)}, 2,
         PlaceChamp{6.50 - e - 1.1, 6.50 - e}},
        {"no room enough: all the room there is, at the smallest font",
         {cadre, champ(4.26, 5.60, 1.3), champ(5.65, 6.40, 2.0), champ(6.50, 7.90, 1.0)}, 2,
         PlaceChamp{4.26 + 1.3 + e, 6.50 - e, ECHELLE_TEXTE_MIN}},
        {"an empty field on the line takes no room",
         {cadre, champ(4.26, 5.60, 0.7), champ(5.65, 6.40, 0.9), champ(6.50, 7.90, 0)}, 2,
         PlaceChamp{5.65, 6.55}},
        {"the box's edge ends the line: the frame's own edge stays",
         {cadre, champ(9.58, 10.35, 0.4), champ(10.39, 11.15, 1.0)}, 2, PlaceChamp{11.15 - 1.0, 11.15}},
        {"inside its box, short of its edge",
         {cadre, champ(9.58, 10.35, 0.4), champ(10.39, 10.90, 1.0)}, 2, PlaceChamp{11.17 - e - 1.0, 11.17 - e}},
        {"objects of other lines do not count",
         {cadre, champ(4.26, 5.60, 3.0, 5.25, 5.47), champ(5.65, 6.40, 0.9), champ(6.50, 7.90, 2.0, 5.90, 6.10)}, 2,
         PlaceChamp{5.65, 6.55}},
        // The count before it is centred: its text ends at 6.18, not at 6.07.
        {"too wide for all the room: the font shrinks to fit",
         {cadre, champ(5.47, 6.29, 0.6, 5.58, 5.80, 1), champ(6.78, 7.64, 1.45), ObjetLigne{7.69, 5.0, 7.69, 6.5}}, 2,
         PlaceChamp{6.23, 7.64, (7.64 - 6.23) / 1.45}},
        {"never below three quarters: the rest is cut",
         {cadre, champ(5.47, 6.29, 0.6, 5.58, 5.80, 1), champ(6.78, 7.64, 3.0), ObjetLigne{7.69, 5.0, 7.69, 6.5}}, 2,
         PlaceChamp{6.23, 7.64, ECHELLE_TEXTE_MIN}},
        {"a picture on the line is in the way",
         {champ(1.0, 2.0, 1.5, 1.0, 1.2), ObjetLigne{2.1, 0.5, 4.0, 3.0}}, 0, PlaceChamp{2.1 - e - 1.5, 2.1 - e}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const std::vector<std::optional<PlaceChamp>> places = places_champs(c.objets);
        ASSERT_EQ(places.size(), c.objets.size());
        // Fatal on purpose: the comparisons below dereference the optional.
        ASSERT_EQ(places[c.champ].has_value(), c.attendu.has_value());
        if (c.attendu) {
            EXPECT_NEAR(places[c.champ]->gauche, c.attendu->gauche, 1e-9);
            EXPECT_NEAR(places[c.champ]->droite, c.attendu->droite, 1e-9);
            EXPECT_NEAR(places[c.champ]->echelle, c.attendu->echelle, 1e-9);
        }
        // Making room for one field must not displace its neighbours, so those whose text fits
        // their own frame have to come back without a place. Neighbours wider than their frame are
        // not judged.
        for (size_t i = 0; i < places.size(); ++i)
            if (i != c.champ && c.objets[i].largeur_texte <= c.objets[i].droite - c.objets[i].gauche) {
                EXPECT_FALSE(places[i].has_value()) << i;
            }
    }
}

// A box is left out of the page when every field in it is blank; a box
// without fields (a frame around pictures) stays.
TEST(PlaceChamps, BoxesOfBlankFieldsAreLeftOut)
{
    // Both fields below lie between 6.0 and 6.16, hence inside this box and inside the band that
    // shares its top edge. The third box ends at 4.40 and holds neither.
    const ObjetLigne validation = boite(0.42, 5.91, 4.05, 6.50);
    const ObjetLigne bandeau = boite(0.42, 5.91, 4.05, 6.21);
    const ObjetLigne cadre_seul = boite(0.40, 0.30, 6.00, 4.40);
    const struct {
        const char* cas;
        // The width of the name's text, not the name: 0 makes the field blank.
        double nom_valideur;
        std::vector<bool> attendu;
    } cas[] = {{"nobody approved", 0, {true, true, false, false, false}},
               {"approved", 0.5, {false, false, false, false, false}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The result has one flag per object, in the order given, and the fields themselves get
        // false. The first field is blank in both cases, so a single filled field is enough to
        // keep the two boxes around it.
        EXPECT_EQ(boites_vides({validation, bandeau, cadre_seul, champ(0.46, 2.50, 0, 6.0, 6.16),
                                champ(2.57, 4.0, c.nom_valideur, 6.0, 6.16)}),
                  c.attendu);
    }
}

} // namespace
