#include "model/exclusion.h"

#include "platform/core/archive.h"
#include "platform/core/numeric.h"

#include <cmath>
#include <climits>
#include <cstdint>

namespace {

// c x f in single precision, rounded half away from zero.
int arrondi_echelle(int c, float f)
{
    return to_int_trunc(std::round(static_cast<float>(c) * f));
}

std::int64_t carre(std::int64_t v)
{
    return v * v;
}

}  // namespace

void CExclusion::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetSize();
        for (const CPoint& p : m_points)
            ar << p.x << p.y;
        return;
    }
    int n = 0;
    ar >> n;
    ar.check_count(n, 8);
    std::vector<CPoint> points(static_cast<size_t>(n));
    for (CPoint& p : points)
        ar >> p.x >> p.y;
    m_points = std::move(points);
    m_fermee = true;
}

void CExclusion::copie(const CExclusion& autre)
{
    m_points = autre.m_points;
    m_fermee = autre.m_fermee;
}

void CExclusion::copie_nouvelle(const CExclusion& autre)
{
    copie(autre);
    m_references = 1;
}

bool CExclusion::est_egal(const CExclusion& autre) const
{
    return m_points == autre.m_points;
}

bool CExclusion::ajoute_point(CPoint p, float zoom, CSize ecran)
{
    if (m_points.size() < 3) {
        m_points.push_back(p);
        return m_fermee;
    }
    const std::int64_t dx = p.x - m_points[0].x;
    const std::int64_t dy = p.y - m_points[0].y;
    const float distance_ecran = static_cast<float>(dx * dx + dy * dy) * zoom * zoom;
    const std::int64_t seuil = (carre(ecran.cx) + carre(ecran.cy)) / 16384;
    const int distance = to_int_trunc(distance_ecran);
    // A distance too large for an int is far away, never a closing click.
    if (distance != INT_MIN && distance <= seuil)
        m_fermee = true;
    else
        m_points.push_back(p);
    return m_fermee;
}

void CExclusion::deplace(int dx, int dy)
{
    for (CPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
}

void CExclusion::met_a_echelle(float f)
{
    for (CPoint& p : m_points) {
        p.x = arrondi_echelle(p.x, f);
        p.y = arrondi_echelle(p.y, f);
    }
}

void CExclusion::copie_echelle(const CExclusion& autre, float f)
{
    m_points.resize(autre.m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) {
        m_points[i].x = arrondi_echelle(autre.m_points[i].x, f);
        m_points[i].y = arrondi_echelle(autre.m_points[i].y, f);
    }
    m_fermee = autre.m_fermee;
}

float CExclusion::aire() const
{
    const size_t n = m_points.size();
    float s = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = m_points[i];
        const CPoint& b = m_points[(i + 1) % n];
        s += static_cast<float>(static_cast<std::int64_t>(a.x) * b.y - static_cast<std::int64_t>(a.y) * b.x);
    }
    return std::fabs(s) * 0.5f;
}

bool CExclusion::contient_point(int x, int y) const
{
    const size_t n = m_points.size();
    bool dedans = false;
    for (size_t i = 0; i < n; ++i) {
        const CPoint& a = m_points[i];
        const CPoint& b = m_points[(i + 1) % n];
        if ((a.y > y && b.y <= y) || (a.y <= y && b.y > y)) {
            const float xc = static_cast<float>(b.x - a.x) * static_cast<float>(y - a.y) /
                                 static_cast<float>(b.y - a.y) +
                             static_cast<float>(a.x);
            if (xc > static_cast<float>(x))
                dedans = !dedans;
        }
    }
    return dedans;
}

bool CExclusion::est_dans_cercle(int cx, int cy, int r) const
{
    const std::int64_t r2 = carre(r);
    for (const CPoint& p : m_points)
        if (carre(p.x - static_cast<std::int64_t>(cx)) + carre(p.y - static_cast<std::int64_t>(cy)) > r2)
            return false;
    return true;
}

bool CExclusion::est_dans_rectangle(const CRect& rect) const
{
    for (const CPoint& p : m_points)
        if (p.x < rect.left || p.x > rect.right || p.y < rect.top || p.y > rect.bottom)
            return false;
    return true;
}

// ---------------------------------------------------------------------------

CListe_exclusions::~CListe_exclusions()
{
    libere();
}

void CListe_exclusions::serialise(CArchive& ar, int echelle)
{
    if (echelle == 0)
        echelle = 10000;
    if (ar.IsStoring()) {
        const float f = static_cast<float>(echelle) / 10000.0f;
        ar << GetCount();
        for (const CExclusion* polygone : m_polygones) {
            CExclusion copie;
            copie.copie_echelle(*polygone, f);
            copie.Serialize(ar);
        }
        return;
    }
    const float f = 10000.0f / static_cast<float>(echelle);
    int n = 0;
    ar >> n;
    // Each polygon holds at least its own vertex count.
    ar.check_count(n, 4);
    for (int i = 0; i < n; ++i) {
        CExclusion lu;
        lu.Serialize(ar);
        auto* polygone = new CExclusion;
        polygone->copie_echelle(lu, f);
        m_polygones.push_back(polygone);
    }
}

void CListe_exclusions::partage(const CListe_exclusions& autre)
{
    // Collected first: sharing a list with itself must not run forever.
    const std::list<CExclusion*> polygones = autre.m_polygones;
    for (CExclusion* polygone : polygones) {
        ++polygone->m_references;
        m_polygones.push_back(polygone);
    }
}

void CListe_exclusions::copie(const CListe_exclusions& autre)
{
    const std::list<CExclusion*> polygones = autre.m_polygones;
    for (const CExclusion* polygone : polygones) {
        auto* nouveau = new CExclusion;
        nouveau->copie_nouvelle(*polygone);
        m_polygones.push_back(nouveau);
    }
}

void CListe_exclusions::libere()
{
    while (!m_polygones.empty()) {
        CExclusion* polygone = m_polygones.front();
        m_polygones.pop_front();
        if (--polygone->m_references <= 0)
            delete polygone;
    }
}

bool CListe_exclusions::est_egal(const CListe_exclusions& autre) const
{
    if (m_polygones.size() != autre.m_polygones.size())
        return false;
    auto b = autre.m_polygones.begin();
    for (const CExclusion* a : m_polygones) {
        if (!a->est_egal(**b))
            return false;
        ++b;
    }
    return true;
}

void CListe_exclusions::met_a_echelle(float f)
{
    for (CExclusion* polygone : m_polygones)
        polygone->met_a_echelle(f);
}

float CListe_exclusions::aire() const
{
    float somme = 0.0f;
    for (const CExclusion* polygone : m_polygones)
        somme += polygone->aire();
    return somme;
}

bool CListe_exclusions::contient_point(int x, int y) const
{
    int numero = 0;
    return exclusion_sous_point(x, y, numero);
}

bool CListe_exclusions::exclusion_sous_point(int x, int y, int& numero) const
{
    numero = 0;
    int position = 0;
    for (const CExclusion* polygone : m_polygones) {
        ++position;
        if (polygone->contient_point(x, y)) {
            numero = position;
            return true;
        }
    }
    return false;
}
