// Exclusion polygon lists as records hold them (stored at the picture's
// height), then the geometry run on them: areas inside a disc or a rectangle
// and point tests. A list read must store and read back to the same bytes.

#include "fuzz/archive_input.h"
#include "model/exclusion.h"


namespace {

struct Entete {
    std::int32_t echelle = 0;  // picture height; 0: unscaled
    std::int32_t cx = 0, cy = 0, r = 0;
    std::int32_t gauche = 0, haut = 0, droite = 0, bas = 0;
};

zent_fuzz::Bytes ecrit(const CListe_exclusions& liste, int echelle)
{
    return zent_fuzz::stored([&](CArchive& ar) { const_cast<CListe_exclusions&>(liste).serialise(ar, echelle); });
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input entree(data, size);
    const Entete e = entree.take<Entete>();
    CListe_exclusions liste;
    if (!zent_fuzz::loaded(entree.rest(), [&](CArchive& ar) { liste.serialise(ar, e.echelle); }))
        return;
    const CRect rectangle(e.gauche, e.haut, e.droite, e.bas);
    (void)liste.aire();
    (void)liste.contient_point(e.cx, e.cy);
    for (const CExclusion* p : liste) {
        (void)p->est_dans_cercle(e.cx, e.cy, e.r);
        (void)p->est_dans_rectangle(rectangle);
        if (e.r >= 0)
            (void)p->aire_dans_cercle(e.cx, e.cy, e.r);
        if (rectangle.left <= rectangle.right && rectangle.top <= rectangle.bottom)
            (void)p->aire_dans_rectangle(rectangle);
    }

    // At a height of at most 10000 rows no stored unit is lost.
    if (e.echelle < 0 || e.echelle > 10000)
        return;
    zent_fuzz::check_round_trip(
        liste, [&](CArchive& ar, const CListe_exclusions& l) { const_cast<CListe_exclusions&>(l).serialise(ar, e.echelle); },
        [&](CArchive& ar, CListe_exclusions& l) { l.serialise(ar, e.echelle); });
}

ZENT_FUZZ_SEEDS()
{
    CListe_exclusions liste;
    auto triangle = std::make_unique<CExclusion>();
    triangle->Add({100, 100});
    triangle->Add({900, 150});
    triangle->Add({500, 800});
    liste.AddTail(std::move(triangle));
    auto carre = std::make_unique<CExclusion>();
    carre->Add({-50, -50});
    carre->Add({50, -50});
    carre->Add({50, 50});
    carre->Add({-50, 50});
    liste.AddTail(std::move(carre));
    const Entete disque{1000, 500, 500, 400, 0, 0, 1000, 1000};
    const Entete sans_echelle{0, 0, 0, 30, -100, -100, 100, 100};
    return {zent_fuzz::with_header(disque, ecrit(liste, 1000)),
            zent_fuzz::with_header(sans_echelle, ecrit(liste, 0))};
}
