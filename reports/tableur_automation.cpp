/*
 * Offers spreadsheet automation objects whose calls end in CClasseur workbooks held in memory. A
 * caller looks a member up by name through GetIDsOfNames, then calls it by number through Invoke.
 * The path runs from the application through Workbooks.Add, ActiveSheet and Range to Value or
 * NumberFormat, and a workbook must be added before there is a sheet. Nothing is written while
 * cells are filled: the files are made when the application object's last reference goes, and only
 * if Visible was set by then.
 */
#include "reports/tableur_automation.h"

#include "reports/classeur.h"
#include "reports/publication_classeur.h"

#include <cmath>
#include <filesystem>
#include <variant>

namespace {

// A single value put would be copied into every cell of its range; a range
// larger than this is refused rather than filling memory.
constexpr long long cellules_par_remplissage_max = 1LL << 24;

struct EtatTableur {
    std::filesystem::path dossier;
    TraceExport trace;
    bool visible = false;
    std::vector<std::shared_ptr<CClasseur>> classeurs;
};

// The common part of every object: its reference count and member table.
class ObjetAutomation : public IDispatch {
public:
    unsigned long AddRef() override { return ++m_references; }
    unsigned long Release() override
    {
        // The count is copied because `delete this` takes m_references with it.
        const unsigned long reste = --m_references;
        if (reste == 0)
            delete this;
        return reste;
    }

    HRESULT GetIDsOfNames(const char16_t* const* names, unsigned count, LCID, DISPID* ids) override
    {
        if (!names || !ids || count == 0)
            return E_POINTER;
        HRESULT hr = S_OK;
        const auto membres = noms();
        for (unsigned i = 0; i < count; ++i) {
            ids[i] = -1;
            // Names are looked up without regard to case, as the automation
            // interface does.
            const CString nom(names[i]);
            for (std::size_t m = 0; m < membres.size(); ++m)
                if (nom.CompareNoCase(membres[m]) == 0)
                    ids[i] = static_cast<DISPID>(m + 1);
            if (ids[i] == -1)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    // Checks what the members share, so that `appelle` sees only a number within its list and may
    // read rgvarg wherever cArgs is above 0.
    HRESULT Invoke(DISPID member, LCID, unsigned short flags, DISPPARAMS* params, VARIANT* result) override
    {
        if (member < 1 || static_cast<std::size_t>(member) > noms().size())
            return DISP_E_MEMBERNOTFOUND;
        DISPPARAMS vide;
        const DISPPARAMS& p = params ? *params : vide;
        if (p.cArgs > 0 && !p.rgvarg)
            return E_POINTER;
        return appelle(member, flags, p, result);
    }

protected:
    // The order is a contract: a member's number is its place in this list plus one, so in the
    // application Visible is 1, Workbooks 2 and ActiveSheet 3. The enums in the classes below must
    // be kept in step.
    virtual std::vector<const char16_t*> noms() const = 0;
    virtual HRESULT appelle(DISPID member, unsigned short flags, const DISPPARAMS& p, VARIANT* result) = 0;

    // A property get (or method) without arguments that returns an object.
    static HRESULT rend_objet(IDispatch* objet, VARIANT* result)
    {
        if (result) {
            *result = VARIANT::objet(objet);
            return S_OK;
        }
        // Nobody takes the object: it goes at once.
        if (objet)
            objet->Release();
        return S_OK;
    }

    // The one value of a property put, with its named argument.
    static HRESULT valeur_mise(const DISPPARAMS& p, const VARIANT*& valeur)
    {
        if (p.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        // Automation marks the new value of a property put as a named argument with the id
        // DISPID_PROPERTYPUT; a value without that mark is refused.
        if (p.cNamedArgs != 1 || !p.rgdispidNamedArgs || p.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTFOUND;
        valeur = &p.rgvarg[0];
        return S_OK;
    }

    virtual ~ObjetAutomation() = default;

private:
    // Starts at 1 for whoever creates the object, so a new object is handed over without AddRef.
    unsigned long m_references = 1;
};

constexpr unsigned short lecture = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

// What a value puts in a cell: nothing (the cell is cleared), a text, a
// number or a date.
using ContenuCellule = std::variant<std::monostate, CString, double, CClasseur::Cellule>;

// Types not listed are refused, booleans among them. A date travels as a Cellule because its
// number alone would be taken for a plain double.
HRESULT contenu(const VARIANT& v, ContenuCellule& c)
{
    switch (v.vt) {
    case VT_EMPTY: c = std::monostate{}; return S_OK;
    case VT_BSTR: c = v.bstrVal; return S_OK;
    case VT_I4: c = static_cast<double>(v.lVal); return S_OK;
    case VT_R8: c = v.dblVal; return S_OK;
    case VT_DATE: {
        CClasseur::Cellule date;
        date.genre = CClasseur::Cellule::Genre::date;
        date.nombre = v.date;
        c = date;
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// The last branch takes whatever is left, which is only the date: a new alternative in
// ContenuCellule needs its own branch before it, or std::get throws.
void pose(CClasseur& classeur, int ligne, int colonne, const ContenuCellule& c)
{
    if (std::holds_alternative<std::monostate>(c))
        classeur.efface(ligne, colonne);
    else if (const auto* texte = std::get_if<CString>(&c))
        classeur.ecrit_texte(ligne, colonne, *texte);
    else if (const auto* nombre = std::get_if<double>(&c))
        classeur.ecrit_nombre(ligne, colonne, *nombre);
    else
        classeur.ecrit_date(ligne, colonne, std::get<CClasseur::Cellule>(c).nombre);
}

// A range that can be written but not read: both properties answer a put only. It shares ownership
// of the workbook, so it still works when the sheet it came from is gone.
class Plage final : public ObjetAutomation {
public:
    Plage(std::shared_ptr<CClasseur> classeur, PlageCellules plage) : m_classeur(std::move(classeur)), m_plage(plage) {}

protected:
    enum { valeur = 1, format_nombre };
    std::vector<const char16_t*> noms() const override { return {u"Value", u"NumberFormat"}; }

    HRESULT appelle(DISPID member, unsigned short flags, const DISPPARAMS& p, VARIANT*) override
    {
        if (!(flags & DISPATCH_PROPERTYPUT))
            return DISP_E_MEMBERNOTFOUND;
        const VARIANT* v = nullptr;
        if (const HRESULT hr = valeur_mise(p, v); FAILED(hr))
            return hr;
        if (member == format_nombre) {
            if (v->vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            m_classeur->format_nombre(m_plage, v->bstrVal);
            return S_OK;
        }
        // Only an array of VARIANTs goes this way; an array of another type falls through to
        // `contenu` and is refused there.
        if (v->vt == (VT_ARRAY | VT_VARIANT))
            return met_tableau(*v);
        ContenuCellule c;
        if (const HRESULT hr = contenu(*v, c); FAILED(hr))
            return hr;
        // The product is taken in long long to avoid overflow, and tested before any cell changes.
        // 1048576 rows by 16 columns is exactly the limit of 16777216 and passes; 17 columns do
        // not.
        if (static_cast<long long>(m_plage.lignes()) * m_plage.colonnes() > cellules_par_remplissage_max)
            return E_OUTOFMEMORY;
        for (int l = m_plage.premiere_ligne; l <= m_plage.derniere_ligne; ++l)
            for (int k = m_plage.premiere_colonne; k <= m_plage.derniere_colonne; ++k)
                pose(*m_classeur, l, k, c);
        return S_OK;
    }

private:
    // The array's first row and column go to the range's first cell; what
    // lies outside either is left alone. Every value is checked before any
    // cell changes.
    HRESULT met_tableau(const VARIANT& v)
    {
        if (!v.parray)
            return E_POINTER;
        const SAFEARRAY& a = *v.parray;
        // The smaller size wins each way: an array of 5 rows by 3 columns put in a range of 3 by 4
        // fills 3 by 3.
        const long lignes = std::min<long>(a.lignes(), m_plage.lignes());
        const long colonnes = std::min<long>(a.colonnes(), m_plage.colonnes());
        std::vector<ContenuCellule> contenus(static_cast<std::size_t>(lignes * colonnes));
        // Adding the array's lower bounds lets arrays that start at 0 and at 1 be read alike. A
        // wrong type returns from here, while the workbook is still untouched.
        for (long l = 0; l < lignes; ++l)
            for (long k = 0; k < colonnes; ++k)
                if (const HRESULT hr = contenu(a.at(a.ligne_basse() + l, a.colonne_basse() + k),
                                               contenus[static_cast<std::size_t>(l * colonnes + k)]);
                    FAILED(hr))
                    return hr;
        for (long l = 0; l < lignes; ++l)
            for (long k = 0; k < colonnes; ++k)
                pose(*m_classeur, m_plage.premiere_ligne + static_cast<int>(l),
                     m_plage.premiere_colonne + static_cast<int>(k), contenus[static_cast<std::size_t>(l * colonnes + k)]);
        return S_OK;
    }

    std::shared_ptr<CClasseur> m_classeur;
    PlageCellules m_plage;
};

// Bound to the workbook that was last when the sheet was asked for: adding another one later does
// not move it.
class Feuille final : public ObjetAutomation {
public:
    explicit Feuille(std::shared_ptr<CClasseur> classeur) : m_classeur(std::move(classeur)) {}

protected:
    std::vector<const char16_t*> noms() const override { return {u"Range"}; }

    HRESULT appelle(DISPID, unsigned short flags, const DISPPARAMS& p, VARIANT* result) override
    {
        if (!(flags & lecture))
            return DISP_E_MEMBERNOTFOUND;
        if (p.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        if (p.rgvarg[0].vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        const auto plage = lit_adresse_plage(p.rgvarg[0].bstrVal);
        if (!plage)
            return DISP_E_EXCEPTION;
        return rend_objet(new Plage(m_classeur, *plage), result);
    }

private:
    std::shared_ptr<CClasseur> m_classeur;
};

// A workbook answers no member the exports use; they only hold and release it.
class Classeur final : public ObjetAutomation {
protected:
    std::vector<const char16_t*> noms() const override { return {}; }
    HRESULT appelle(DISPID, unsigned short, const DISPPARAMS&, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
};

class Classeurs final : public ObjetAutomation {
public:
    explicit Classeurs(std::shared_ptr<EtatTableur> etat) : m_etat(std::move(etat)) {}

protected:
    std::vector<const char16_t*> noms() const override { return {u"Add"}; }

    HRESULT appelle(DISPID, unsigned short flags, const DISPPARAMS& p, VARIANT* result) override
    {
        if (!(flags & lecture))
            return DISP_E_MEMBERNOTFOUND;
        if (p.cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        // The workbook belongs to the shared state, not to the object returned, so releasing that
        // object does not lose it.
        m_etat->classeurs.push_back(std::make_shared<CClasseur>());
        return rend_objet(new Classeur(), result);
    }

private:
    std::shared_ptr<EtatTableur> m_etat;
};

class Application final : public ObjetAutomation {
public:
    Application(std::filesystem::path dossier, TraceExport trace) : m_etat(std::make_shared<EtatTableur>())
    {
        m_etat->dossier = std::move(dossier);
        // The trail is a bare pointer used again when the application closes, so the AuditSink
        // must outlive this object.
        m_etat->trace = std::move(trace);
    }

protected:
    enum { visible = 1, classeurs, feuille_active };
    std::vector<const char16_t*> noms() const override { return {u"Visible", u"Workbooks", u"ActiveSheet"}; }

    HRESULT appelle(DISPID member, unsigned short flags, const DISPPARAMS& p, VARIANT* result) override
    {
        if (member == visible) {
            if (!(flags & DISPATCH_PROPERTYPUT))
                return DISP_E_MEMBERNOTFOUND;
            const VARIANT* v = nullptr;
            if (const HRESULT hr = valeur_mise(p, v); FAILED(hr))
                return hr;
            // The last value put counts, since it is read only at closing. A number other than 0
            // means true.
            if (v->vt == VT_I4)
                m_etat->visible = v->lVal != 0;
            else if (v->vt == VT_BOOL)
                m_etat->visible = v->boolVal;
            else
                return DISP_E_TYPEMISMATCH;
            return S_OK;
        }
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        if (p.cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        if (member == classeurs)
            return rend_objet(new Classeurs(m_etat), result);
        // Without a workbook there is no active sheet: an empty object.
        if (m_etat->classeurs.empty())
            return rend_objet(nullptr, result);
        return rend_objet(new Feuille(m_etat->classeurs.back()), result);
    }

    ~Application() override
    {
        // The application closes: what the user was shown opens on the desktop.
        if (!m_etat->visible)
            return;
        for (const auto& classeur : m_etat->classeurs) {
            // The try is inside the loop so that one failed workbook does not keep the next from
            // being published; an exception leaving this destructor would end the program.
            try {
                publie_classeur(*classeur, m_etat->dossier, m_etat->trace);
            } catch (...) {
                // A release never throws; the failure was the message's to show.
            }
        }
    }

private:
    std::shared_ptr<EtatTableur> m_etat;
};

} // namespace

// The caller gets the one reference and must release it: the last release is what publishes the
// workbooks.
HRESULT cree_application_tableur(IDispatch** application, const TraceExport& trace)
{
    if (!application)
        return E_POINTER;
    *application = nullptr;
    // Asked before the folder is made, so that without a spreadsheet application nothing is
    // created on disk. The code returned is the one COM gives for a class that is not registered.
    if (!tableur_disponible())
        return REGDB_E_CLASSNOTREG;
    const auto dossier = prepare_dossier_classeurs();
    if (!dossier)
        return E_FAIL;
    *application = new Application(*dossier, trace);
    return S_OK;
}
