// Areas of an exclusion polygon inside the dish outline: a disc or a
// rectangle. The polygon's outline is walked from a point inside (disc) or
// outside (rectangle); the parts inside are kept, and each stretch outside,
// from an exit to the next entry, is replaced by the outline's own boundary
// between the two crossings (an arc, or the rectangle's corners).

#include "model/exclusion.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Coordinates come from files and may lie anywhere in the int range: every
// difference, product and sum is taken in double, exact for every polygon and
// outline of a real picture (below 2^26 pixels) and never undefined beyond.
double d(int v)
{
    return static_cast<double>(v);
}

// Doubled signed area of the closed path through the points.
double somme_lacet(const std::vector<CPoint>& points)
{
    double s = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[(i + 1) % n];
        s += d(a.x) * d(b.y) - d(a.y) * d(b.x);
    }
    return s;
}

// The points of `liste` from index `de` to index `a` (wrapping), both included.
std::vector<CPoint> troncon(const std::vector<CPoint>& liste, size_t de, size_t a)
{
    std::vector<CPoint> points;
    const size_t n = liste.size();
    for (size_t i = de;; i = (i + 1) % n) {
        points.push_back(liste[i]);
        if (i == a)
            break;
    }
    return points;
}

// Even-odd test of a point with fractional coordinates.
bool contient(const std::vector<CPoint>& points, double x, double y)
{
    bool dedans = false;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[(i + 1) % n];
        if ((a.y > y) != (b.y > y)) {
            const double xc = (d(b.x) - d(a.x)) * (y - a.y) / (d(b.y) - d(a.y)) + a.x;
            if (xc > x)
                dedans = !dedans;
        }
    }
    return dedans;
}

int signe(double v)
{
    return (v > 0) - (v < 0);
}

// ---------------------------------------------------------------- disc

struct Cercle {
    double cx, cy, r2;
    // A vertex exactly on the circle has no crossing of its own; the circle
    // is then taken a hair smaller, so that such a vertex counts as outside
    // and the edges through it cross the circle just beside it.
    double decalage;

    double d2(const CPoint& p) const { return (d(p.x) - cx) * (d(p.x) - cx) + (d(p.y) - cy) * (d(p.y) - cy); }
    bool dedans(const CPoint& p) const { return d2(p) < r2; }
};

// Crossings of the edge U -> W with the circle, in the order met from U. An
// edge with one end inside always gets its crossing, even where rounding
// leaves the discriminant at or below zero (a tiny circle, far vertices).
std::vector<CPoint> croisements_cercle(const Cercle& c, const CPoint& u, const CPoint& w)
{
    std::vector<CPoint> resultat;
    const double dx = d(w.x) - d(u.x);
    const double dy = d(w.y) - d(u.y);
    const double a = dx * dx + dy * dy;
    const double b = 2.0 * (dx * (d(u.x) - c.cx) + dy * (d(u.y) - c.cy));
    const double cc = (c.d2(u) - c.r2) + c.decalage;
    const bool u_dedans = c.dedans(u);
    const bool w_dedans = c.dedans(w);
    const double disc = b * b - 4.0 * a * cc;
    if (a == 0.0 || (u_dedans == w_dedans && !(disc > 0.0)))
        return resultat;
    const double racine = std::sqrt(std::max(disc, 0.0));
    const double t_plus = (-b + racine) / (2.0 * a);
    const double t_moins = (-b - racine) / (2.0 * a);
    auto point = [&](double t) {
        return CPoint(to_int_trunc(u.x + t * dx), to_int_trunc(u.y + t * dy));
    };
    if (u_dedans != w_dedans) {
        // Exactly one root lies on the edge: the exit (larger root) when
        // leaving, the entry (smaller root) when entering.
        const double t = u_dedans ? t_plus : t_moins;
        resultat.push_back(point(std::clamp(t, 0.0, 1.0)));
    } else if (!u_dedans && t_moins > 0.0 && t_moins < 1.0 && t_plus > 0.0 && t_plus < 1.0) {
        resultat.push_back(point(t_moins));
        resultat.push_back(point(t_plus));
    }
    return resultat;
}

// ----------------------------------------------------------- rectangle

struct Traversee {
    double t_entree = 0.0, t_sortie = 1.0;
    int cote_entree = -1, cote_sortie = -1;  // 0 left, 1 right, 2 top, 3 bottom
    bool vide = false;
};

// Where the edge U -> W lies inside the closed rectangle (parametric clip).
Traversee traverse_rectangle(const CRect& rc, const CPoint& u, const CPoint& w)
{
    Traversee tr;
    const double dx = d(w.x) - d(u.x);
    const double dy = d(w.y) - d(u.y);
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(u.x) - rc.left, static_cast<double>(rc.right) - u.x,
                         static_cast<double>(u.y) - rc.top, static_cast<double>(rc.bottom) - u.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                tr.vide = true;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0) {
            if (t > tr.t_entree) {
                tr.t_entree = t;
                tr.cote_entree = k;
            }
        } else if (t < tr.t_sortie) {
            tr.t_sortie = t;
            tr.cote_sortie = k;
        }
    }
    if (tr.t_entree > tr.t_sortie)
        tr.vide = true;
    return tr;
}

// The crossing of the edge U -> W with one side of the rectangle, its free
// coordinate rounded (adding 0.5 and truncating).
CPoint croisement_cote(const CRect& rc, const CPoint& u, const CPoint& w, int cote)
{
    if (cote <= 1) {
        const int x0 = cote == 0 ? rc.left : rc.right;
        const double t = (d(x0) - d(u.x)) / (d(w.x) - d(u.x));
        const double y = u.y + t * (d(w.y) - d(u.y));
        return {x0, std::clamp(to_int_trunc(y + 0.5), rc.top, rc.bottom)};
    }
    const int y0 = cote == 2 ? rc.top : rc.bottom;
    const double t = (d(y0) - d(u.y)) / (d(w.y) - d(u.y));
    const double x = u.x + t * (d(w.x) - d(u.x));
    return {std::clamp(to_int_trunc(x + 0.5), rc.left, rc.right), y0};
}

struct Croisement {
    CPoint p;
    size_t indice;    // position in the walked outline
    double position;  // along the rectangle's boundary, corner k at k
};

}  // namespace

double CExclusion::aire_dans_cercle(int cx, int cy, int r) const
{
    const std::vector<CPoint>& P = m_points;
    const size_t n = P.size();
    Cercle c{d(cx), d(cy), d(r) * d(r), 0.0};
    for (const CPoint& p : P)
        if (c.d2(p) == c.r2)
            c.decalage = 0.5;
    const double aire_disque = std::numbers::pi * c.r2;

    // Start at the first vertex inside or the first edge that crosses
    // twice, whichever comes first.
    std::optional<size_t> depart;
    bool depart_sur_arete = false;
    for (size_t i = 0; i < n && !depart; ++i) {
        if (c.dedans(P[i])) {
            depart = i;
        } else if (croisements_cercle(c, P[i], P[(i + 1) % n]).size() == 2) {
            depart = i;
            depart_sur_arete = true;
        }
    }
    if (!depart)
        return contient_point(cx, cy) ? aire_disque : 0.0;

    std::vector<CPoint> B;              // the clipped outline
    std::vector<CPoint> C;              // the outline outside, with the crossings
    std::vector<size_t> K;              // the crossings, as indices in C
    const CPoint centre(cx, cy);
    for (size_t e = 0; e < n; ++e) {
        const CPoint& u = P[(*depart + e) % n];
        const CPoint& w = P[(*depart + e + 1) % n];
        const std::vector<CPoint> x = croisements_cercle(c, u, w);
        const bool u_dedans = c.dedans(u);
        const bool w_dedans = c.dedans(w);
        if (u_dedans && !w_dedans) {
            B.push_back(x[0]);
            B.push_back(centre);
            K.push_back(C.size());
            C.push_back(x[0]);
        } else if (!u_dedans && w_dedans) {
            B.push_back(x[0]);
            B.push_back(w);
            C.push_back(u);
            K.push_back(C.size());
            C.push_back(x[0]);
        } else if (u_dedans) {
            B.push_back(w);
        } else {
            C.push_back(u);
            if (x.size() == 2) {
                B.push_back(x[0]);
                B.push_back(x[1]);
                B.push_back(centre);
                K.push_back(C.size());
                C.push_back(x[0]);
                K.push_back(C.size());
                C.push_back(x[1]);
            }
        }
    }

    // Pair each exit with the following entry and add the arc between them,
    // turning the way the stretch outside turns.
    double arcs = 0.0;
    const size_t nk = K.size();
    for (size_t j = depart_sur_arete ? 1 : 0; j < nk + (depart_sur_arete ? 1 : 0); j += 2) {
        const size_t ix = K[j % nk];
        const size_t in = K[(j + 1) % nk];
        const CPoint& X = C[ix];
        const CPoint& N = C[in];
        const std::vector<CPoint> boucle = troncon(C, ix, in);
        const double s = somme_lacet(boucle);
        const double v = std::atan2(d(cy) - d(N.y), d(cx) - d(N.x)) - std::atan2(d(cy) - d(X.y), d(cx) - d(X.x));
        double w = 0.0;
        if (s == 0.0) {
            w = 0.0;
        } else if (v == 0.0) {
            // Out and back in at the same point: the whole circle when the
            // stretch outside goes round the disc, nothing otherwise.
            w = contient(boucle, cx, cy) ? signe(s) * 2.0 * std::numbers::pi : 0.0;
        } else if (signe(v) == signe(s)) {
            w = v;
        } else {
            w = s > 0 ? v + 2.0 * std::numbers::pi : v - 2.0 * std::numbers::pi;
        }
        arcs += c.r2 * w / 2.0;
    }
    return std::fabs(somme_lacet(B) / 2.0 + arcs);
}

double CExclusion::aire_dans_rectangle(const CRect& rc) const
{
    const std::vector<CPoint>& P = m_points;
    const size_t n = P.size();
    auto dedans = [&](const CPoint& p) {
        return p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom;
    };
    size_t premier = n;
    for (size_t i = 0; i < n && premier == n; ++i)
        if (!dedans(P[i]))
            premier = i;
    if (premier == n)
        return aire();

    // Corners in the polygon's orientation; cote_R gives, for each side
    // (left, right, top, bottom), its place in that order.
    const bool direct = somme_lacet(P) > 0;
    std::vector<CPoint> R;
    int cote_R[4];
    if (direct) {
        R = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom}};
        cote_R[2] = 0, cote_R[1] = 1, cote_R[3] = 2, cote_R[0] = 3;
    } else {
        R = {{rc.left, rc.top}, {rc.left, rc.bottom}, {rc.right, rc.bottom}, {rc.right, rc.top}};
        cote_R[0] = 0, cote_R[3] = 1, cote_R[1] = 2, cote_R[2] = 3;
    }
    auto position = [&](const CPoint& p, int cote) {
        const int k = cote_R[cote];
        const CPoint& a = R[static_cast<size_t>(k)];
        const CPoint& b = R[static_cast<size_t>((k + 1) % 4)];
        const double longueur = std::fabs(d(b.x) - d(a.x)) + std::fabs(d(b.y) - d(a.y));
        const double parcouru = std::fabs(d(p.x) - d(a.x)) + std::fabs(d(p.y) - d(a.y));
        const double pos = k + (longueur > 0 ? std::min(parcouru / longueur, 1.0) : 0.0);
        return pos >= 4.0 ? pos - 4.0 : pos;
    };

    std::vector<CPoint> L;
    std::vector<Croisement> K;
    auto ajoute_croisement = [&](const CPoint& u, const CPoint& w, int cote) {
        if (cote < 0)
            return;
        const CPoint p = croisement_cote(rc, u, w, cote);
        K.push_back({p, L.size(), position(p, cote)});
        L.push_back(p);
    };
    for (size_t e = 0; e < n; ++e) {
        const CPoint& u = P[(premier + e) % n];
        const CPoint& w = P[(premier + e + 1) % n];
        L.push_back(u);
        const bool u_dedans = dedans(u);
        const bool w_dedans = dedans(w);
        if (u_dedans && w_dedans)
            continue;
        const Traversee tr = traverse_rectangle(rc, u, w);
        if (!u_dedans && w_dedans) {
            ajoute_croisement(u, w, tr.cote_entree);
        } else if (u_dedans) {
            ajoute_croisement(u, w, tr.cote_sortie);
        } else if (!tr.vide && tr.t_entree < tr.t_sortie) {
            // Through the rectangle; an edge that only touches a corner or
            // runs outside does not count.
            ajoute_croisement(u, w, tr.cote_entree);
            ajoute_croisement(u, w, tr.cote_sortie);
        }
    }

    if (K.empty()) {
        // The outline never enters the rectangle: it lies wholly inside the
        // polygon or wholly outside it.
        const bool couvert = contient(P, (d(rc.left) + d(rc.right)) / 2.0, (d(rc.top) + d(rc.bottom)) / 2.0);
        return couvert ? (d(rc.right) - d(rc.left)) * (d(rc.bottom) - d(rc.top)) : 0.0;
    }

    std::vector<CPoint> Q;
    const size_t nk = K.size();
    for (size_t j = 0; j < nk; j += 2) {
        const Croisement& E = K[j];
        const Croisement& X = K[(j + 1) % nk];
        const Croisement& N = K[(j + 2) % nk];
        for (size_t i = E.indice; i != X.indice; i = (i + 1) % L.size())
            Q.push_back(L[i]);
        Q.push_back(X.p);

        // The stretch outside from X to N, closed by the straight line back
        // to X, turns one way: the clipped outline follows the rectangle
        // from X to N the same way, through the corners it passes.
        const std::vector<CPoint> boucle = troncon(L, X.indice, N.indice);
        const double s = somme_lacet(boucle);
        if (s == 0)
            continue;
        const bool en_avant = (s > 0) == direct;
        double distance = en_avant ? N.position - X.position : X.position - N.position;
        if (distance < 0)
            distance += 4.0;
        if (distance == 0.0 && contient(boucle, (d(rc.left) + d(rc.right)) / 2.0, (d(rc.top) + d(rc.bottom)) / 2.0))
            distance = 4.0;  // out and back at the same point, round the rectangle
        for (int pas = 0; pas < 4; ++pas) {
            // Corners in the order met from X.
            const double coin = en_avant ? std::floor(X.position) + 1 + pas : std::ceil(X.position) - 1 - pas;
            const double ecart = en_avant ? coin - X.position : X.position - coin;
            if (ecart <= 0.0 || ecart >= distance)
                continue;
            const int k = ((static_cast<int>(coin) % 4) + 4) % 4;
            Q.push_back(R[static_cast<size_t>(k)]);
        }
    }
    return std::fabs(somme_lacet(Q)) / 2.0;
}
