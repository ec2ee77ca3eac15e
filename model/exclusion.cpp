#include "model/exclusion.h"

#include "platform/core/archive.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// c x f in single precision, rounded half away from zero.
int arrondi_echelle(int c, float f)
{
    return to_int_trunc(std::round(static_cast<float>(c) * f));
}

// c x numerateur / denominateur exactly, rounded half away from zero and held
// to the int range: a stored polygon reads back as written (single precision
// moved coordinates beyond 2^24 on every save and load).
int arrondi_rapport(int c, int numerateur, int denominateur)
{
    const std::int64_t produit = static_cast<std::int64_t>(c) * numerateur;  // below 2^62
    std::int64_t q = produit / denominateur;
    const std::int64_t reste = produit % denominateur;
    if (2 * (reste < 0 ? -reste : reste) >= denominateur)
        q += produit < 0 ? -1 : 1;
    return static_cast<int>(std::clamp<std::int64_t>(q, INT_MIN, INT_MAX));
}

double d(std::int64_t v)
{
    return static_cast<double>(v);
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

void CExclusion::copie_nouvelle(const CExclusion& autre)
{
    m_points = autre.m_points;
    m_fermee = autre.m_fermee;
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
    const std::int64_t dx = static_cast<std::int64_t>(p.x) - m_points[0].x;
    const std::int64_t dy = static_cast<std::int64_t>(p.y) - m_points[0].y;
    const float distance_ecran = static_cast<float>(d(dx) * d(dx) + d(dy) * d(dy)) * zoom * zoom;
    const std::int64_t seuil = (std::int64_t{ecran.cx} * ecran.cx + std::int64_t{ecran.cy} * ecran.cy) / 16384;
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

void CExclusion::copie_rapport(const CExclusion& autre, int numerateur, int denominateur)
{
    m_points.resize(autre.m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) {
        m_points[i].x = arrondi_rapport(autre.m_points[i].x, numerateur, denominateur);
        m_points[i].y = arrondi_rapport(autre.m_points[i].y, numerateur, denominateur);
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
        // In double: the int64 difference of two products overflows for
        // coordinates near the ends of the int range.
        s += static_cast<float>(d(a.x) * d(b.y) - d(a.y) * d(b.x));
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
            // Differences in 64 bits: they overflow an int for far vertices.
            const float xc = static_cast<float>(static_cast<std::int64_t>(b.x) - a.x) *
                                 static_cast<float>(static_cast<std::int64_t>(y) - a.y) /
                                 static_cast<float>(static_cast<std::int64_t>(b.y) - a.y) +
                             static_cast<float>(a.x);
            if (xc > static_cast<float>(x))
                dedans = !dedans;
        }
    }
    return dedans;
}

bool CExclusion::est_dans_cercle(int cx, int cy, int r) const
{
    // In double: squared distances of far vertices overflow 64 bits.
    const double r2 = d(r) * d(r);
    for (const CPoint& p : m_points)
        if ((d(p.x) - d(cx)) * (d(p.x) - d(cx)) + (d(p.y) - d(cy)) * (d(p.y) - d(cy)) > r2)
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

void CListe_exclusions::serialise(CArchive& ar, int echelle)
{
    if (echelle <= 0)
        echelle = 10000;
    if (ar.IsStoring()) {
        ar << GetCount();
        for (const auto& polygone : m_polygones) {
            CExclusion copie;
            copie.copie_rapport(*polygone, echelle, 10000);
            copie.Serialize(ar);
        }
        return;
    }
    int n = 0;
    ar >> n;
    // Each polygon holds at least its own vertex count.
    ar.check_count(n, 4);
    for (int i = 0; i < n; ++i) {
        CExclusion lu;
        lu.Serialize(ar);
        auto polygone = std::make_unique<CExclusion>();
        polygone->copie_rapport(lu, 10000, echelle);
        m_polygones.push_back(std::move(polygone));
    }
}

CListe_exclusions& CListe_exclusions::operator=(const CListe_exclusions& autre)
{
    if (this != &autre) {
        m_polygones.clear();
        copie(autre);
    }
    return *this;
}

void CListe_exclusions::copie(const CListe_exclusions& autre)
{
    // Counted first: copying a list onto its own end must not run forever.
    const std::size_t n = autre.m_polygones.size();
    auto polygone = autre.m_polygones.begin();
    for (std::size_t i = 0; i < n; ++i, ++polygone) {
        auto nouveau = std::make_unique<CExclusion>();
        nouveau->copie_nouvelle(**polygone);
        m_polygones.push_back(std::move(nouveau));
    }
}

CListe_exclusions CListe_exclusions::fermees() const
{
    CListe_exclusions liste;
    for (const auto& polygone : m_polygones)
        if (polygone->m_fermee) {
            auto nouveau = std::make_unique<CExclusion>();
            nouveau->copie_nouvelle(*polygone);
            liste.m_polygones.push_back(std::move(nouveau));
        }
    return liste;
}

int CListe_exclusions::nombre_fermees() const
{
    return static_cast<int>(
        std::count_if(m_polygones.begin(), m_polygones.end(), [](const auto& p) { return p->m_fermee; }));
}

void CListe_exclusions::libere()
{
    m_polygones.clear();
}

void CListe_exclusions::supprime(int numero)
{
    if (numero < 1 || numero > GetCount())
        return;
    m_polygones.erase(std::next(m_polygones.begin(), numero - 1));
}

bool CListe_exclusions::est_egal(const CListe_exclusions& autre) const
{
    if (m_polygones.size() != autre.m_polygones.size())
        return false;
    auto b = autre.m_polygones.begin();
    for (const auto& a : m_polygones) {
        if (!a->est_egal(**b))
            return false;
        ++b;
    }
    return true;
}

void CListe_exclusions::met_a_echelle(float f)
{
    for (const auto& polygone : m_polygones)
        polygone->met_a_echelle(f);
}

void CListe_exclusions::met_a_rapport(int numerateur, int denominateur)
{
    for (const auto& polygone : m_polygones)
        polygone->copie_rapport(*polygone, numerateur, denominateur);
}

float CListe_exclusions::aire() const
{
    float somme = 0.0f;
    for (const auto& polygone : m_polygones)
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
    for (const auto& polygone : m_polygones) {
        ++position;
        if (polygone->contient_point(x, y)) {
            numero = position;
            return true;
        }
    }
    return false;
}
