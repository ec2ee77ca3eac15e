/*
 * Provides the value types of OLE Automation and one helper that calls an object's member by name.
 * Callers wrap arguments with the VARIANT factories, which set the type tag together with its
 * matching field, and put tables in a SAFEARRAY. AutoWrap looks up the name's identifier, then
 * invokes it with a copy of the arguments. Its failures are shown in a message box and also
 * returned.
 */
#include "reports/automation.h"

#include "model/export_tableur.h"
#include "platform/core/services.h"

#include <cstdio>
#include <stdexcept>

VARIANT VARIANT::texte(const CString& text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = text;
    return v;
}

VARIANT VARIANT::entier(std::int32_t value)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT VARIANT::reel(double value)
{
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT VARIANT::date_ole(double serial)
{
    VARIANT v;
    v.vt = VT_DATE;
    v.date = serial;
    return v;
}

// No reference is taken here, yet VariantClear releases the object, so clearing this value gives
// up a reference the caller must own.
VARIANT VARIANT::objet(IDispatch* object)
{
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

VARIANT VARIANT::tableau(std::shared_ptr<SAFEARRAY> array)
{
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = std::move(array);
    return v;
}

// Negative sizes become 0, which keeps the product below from turning into a huge unsigned size.
// Such an array contains no valid index.
SAFEARRAY::SAFEARRAY(long lignes, long colonnes, long ligne_basse, long colonne_basse)
    : m_lignes(lignes < 0 ? 0 : lignes), m_colonnes(colonnes < 0 ? 0 : colonnes), m_ligne_basse(ligne_basse),
      m_colonne_basse(colonne_basse)
{
    m_valeurs.resize(static_cast<std::size_t>(m_lignes) * static_cast<std::size_t>(m_colonnes));
}

bool SAFEARRAY::contient(long ligne, long colonne) const
{
    return ligne >= m_ligne_basse && ligne - m_ligne_basse < m_lignes && colonne >= m_colonne_basse &&
           colonne - m_colonne_basse < m_colonnes;
}

// Rows are stored one after another. In a 2 by 3 array with both lower bounds 1, element (2, 3) is
// at 1 * 3 + 2 = 5, the last of six. Bounds are checked first, because a negative offset would
// convert to a huge position.
std::size_t SAFEARRAY::position(long ligne, long colonne) const
{
    if (!contient(ligne, colonne))
        throw std::out_of_range("array index out of bounds");
    return static_cast<std::size_t>(ligne - m_ligne_basse) * static_cast<std::size_t>(m_colonnes) +
           static_cast<std::size_t>(colonne - m_colonne_basse);
}

VARIANT& SAFEARRAY::at(long ligne, long colonne) { return m_valeurs[position(ligne, colonne)]; }

const VARIANT& SAFEARRAY::at(long ligne, long colonne) const { return m_valeurs[position(ligne, colonne)]; }

void VariantClear(VARIANT* value)
{
    if (!value)
        return;
    // The object is released before the reset below, which would lose the pointer. A null pointer
    // is left alone, and a cleared value can be cleared again.
    if (value->vt == VT_DISPATCH && value->pdispVal)
        value->pdispVal->Release();
    *value = VARIANT();
}

double date_ole(int annee, int mois, int jour, int heure, int minute, int seconde)
{
    // The day is the whole part and the time its fraction: 18:00:00 is 64800 / 86400 = 0.75.
    // Dividing by a double avoids integer division, which would give 0.
    return serie_jour(annee, mois, jour) + (heure * 3600 + minute * 60 + seconde) / 86400.0;
}

namespace {

constexpr unsigned style_erreur = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;

CString hexa(std::uint32_t value, bool prefixe)
{
    // The longest text is ten characters and a terminator: 255 gives 0x000000ff with the prefix
    // and 000000ff without.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, prefixe ? "0x%08x" : "%08x", value);
    return CString(buffer);
}

} // namespace

HRESULT AutoWrap(int autoType, VARIANT* pvResult, IDispatch* pDisp, const char16_t* ptName, int cArgs,
                 std::span<const VARIANT> args)
{
    if (!pDisp) {
        ui_services().message_box(u"NULL IDispatch passed to AutoWrap()", style_erreur, 0, u"Error");
        return 1;
    }
    const CString nom(ptName);
    const char16_t* noms[1] = {nom.c_str()};
    DISPID dispID = 0;
    HRESULT hr = pDisp->GetIDsOfNames(noms, 1, LOCALE_AUTOMATION, &dispID);
    if (FAILED(hr)) {
        ui_services().message_box(u"IDispatch::GetIDsOfNames(\"" + nom + u"\") failed w/err " +
                                      hexa(static_cast<std::uint32_t>(hr), true),
                                  style_erreur, 0, u"AutoWrap()");
        return hr;
    }

    // The count is the caller's word, as with a variable argument list; a
    // count that does not match the values given is refused before the call.
    if (cArgs < 0 || static_cast<std::size_t>(cArgs) != args.size())
        hr = DISP_E_BADPARAMCOUNT;
    else {
        // The arguments are copied in the order given, without reversal. The extra empty element
        // keeps data() pointing at a real element when there are no arguments; cArgs does not
        // count it.
        std::vector<VARIANT> tableau(args.begin(), args.end());
        tableau.emplace_back();
        DISPID nomme = DISPID_PROPERTYPUT;
        DISPPARAMS dp;
        dp.cArgs = static_cast<unsigned>(cArgs);
        dp.rgvarg = tableau.data();
        // Automation expects the new value of a property put to be a named argument with the
        // identifier DISPID_PROPERTYPUT. nomme is declared outside this block because Invoke reads
        // it through the pointer.
        if (autoType & DISPATCH_PROPERTYPUT) {
            dp.cNamedArgs = 1;
            dp.rgdispidNamedArgs = &nomme;
        }
        hr = pDisp->Invoke(dispID, LOCALE_AUTOMATION, static_cast<unsigned short>(autoType), &dp, pvResult);
    }
    if (FAILED(hr))
        ui_services().message_box(u"IDispatch::Invoke(\"" + nom + u"\"=" +
                                      hexa(static_cast<std::uint32_t>(dispID), false) + u") failed w/err " +
                                      hexa(static_cast<std::uint32_t>(hr), true),
                                  style_erreur, 0, u"AutoWrap()");
    return hr;
}
